// The slots on the real dialog under Wine: the "..." buttons, the platform's
// chooser, the size rule and its message box.
#include <gtest/gtest.h>

#include <windows.h>
#include <commdlg.h>

#include <iterator>
#include <string>
#include <vector>

#include "wave_path_size.h"
#include "slot_session.h"
#include "slot_controls.h"
#include "test_files.h"

namespace slot_tests {
namespace {

// The chooser's file type list (cmb1 of the platform's template).
constexpr int kFileTypeComboId = 0x470;

struct SlotState : SlotView {
    int flag = -1;
};

SlotState ReadSlot(uidriver::Driver& ui, CWaveSettingDlg& dialog, int slot) {
    return {ViewSlot(ui, slot), SlotFlag(ui, dialog, slot)};
}

// --- The size rule, one file per case, each case on a different slot so that
// every "..." button is seen to reach its own slot.

struct SizeCase {
    const char* name;
    long long size;     // -1: the typed name of a file that does not exist
    const char* shown;  // the size edit's text on acceptance; nullptr: refused
};

const SizeCase kSizeCases[] = {
    {"Empty", 0, nullptr},
    {"OneByte", 1, "0.00"},
    {"FiveBytes", 5, "0.00"},
    {"SixBytes", 6, "0.01"},
    {"ExactHalfRoundsUp", 128, "0.13"},
    {"OneAndAHalfKilobytes", 1536, "1.50"},
    {"Largest", 786432, "768.00"},
    {"OneByteTooLong", 786433, nullptr},
    {"MissingFile", -1, nullptr},
    {"OneKilobyte", 1024, "1.00"},
};

class SizeRule : public testing::TestWithParam<int> {};

TEST_P(SizeRule, ChosenFileIsJudgedByItsLength) {
    const SizeCase& c = kSizeCases[GetParam()];
    const int slot = GetParam() % SLOT_COUNT;
    SettingsFileGuard settings;
    const std::string name = std::string(c.name) + ".wav";
    std::string path = FixturePath(name);
    if (c.size >= 0) {
        path = MakeFileOfSize(name, static_cast<unsigned long>(c.size));
    } else {
        DeleteFileA(path.c_str());
    }

    SlotState state;
    std::string otherPaths;
    RunDialog([&](uidriver::Driver& ui, CWaveSettingDlg& dialog) {
        WaitReady(ui);
        ChooseAndSettle(ui, slot, path, c.shown);
        state = ReadSlot(ui, dialog, slot);
        for (int other = 0; other < SLOT_COUNT; ++other) {
            if (other != slot) otherPaths += ui.Text(kSlots[other].pathEditId);
        }
        EndWithoutSaving(ui);
    });

    const bool accepted = c.shown != nullptr;
    EXPECT_EQ(state.path, path);
    EXPECT_EQ(state.flag, accepted ? 1 : 0);
    EXPECT_EQ(state.pathEnabled, accepted);
    EXPECT_EQ(state.size, accepted ? c.shown : "0");
    EXPECT_EQ(otherPaths, "") << "the choice reached another slot";
}

INSTANTIATE_TEST_SUITE_P(Slots, SizeRule,
                         testing::Range(0, static_cast<int>(std::size(kSizeCases))),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(kSizeCases[info.param].name);
                         });

// The sparse file is made on the Unix side by the test fixture (truncate -s),
// 4 GiB and 100 bytes long: its low 32 bits alone would read as 100 bytes.
TEST(SizeRuleBeyondFourGigabytes, SparseFileIsRefused) {
    const std::string path = FixturePath("sparse_4GiB_plus_100.wav");
    ASSERT_TRUE(FileExists(path)) << path << " is made by the ctest fixture slots_sparse_file";
    EXPECT_EQ(GetWaveFileSize(path.c_str()), 0ul);

    SettingsFileGuard settings;
    SlotState state;
    RunDialog([&](uidriver::Driver& ui, CWaveSettingDlg& dialog) {
        WaitReady(ui);
        ChooseAndSettle(ui, SLOT_BELL, path, nullptr);
        state = ReadSlot(ui, dialog, SLOT_BELL);
        EndWithoutSaving(ui);
    });
    EXPECT_EQ(state.flag, 0);
    EXPECT_EQ(state.size, "0");
    EXPECT_FALSE(state.pathEnabled);
}

// A file whose name the 8-bit code page cannot spell comes back from the
// chooser with a substitute character (or not at all) and cannot be opened.
TEST(SizeRuleUnrepresentablePath, IsRefusedLikeAnUnreadableFile) {
    const std::string narrowFolder = FixtureFolder();  // plain ASCII below the build tree
    const std::wstring folder(narrowFolder.begin(), narrowFolder.end());
    const std::wstring widePath = folder + L"\\\u0E01\u0E02.wav";
    HANDLE file = CreateFileW(widePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "0123456789", 10, &written, nullptr);
    CloseHandle(file);

    SettingsFileGuard settings;
    SlotState state;
    RunDialog([&](uidriver::Driver& ui, CWaveSettingDlg& dialog) {
        WaitReady(ui);
        ChooseAndSettle(ui, SLOT_VERIFY_OK, uidriver::ToUtf8(widePath), nullptr);
        state = ReadSlot(ui, dialog, SLOT_VERIFY_OK);
        EndWithoutSaving(ui);
    });
    DeleteFileW(widePath.c_str());
    EXPECT_EQ(state.flag, 0);
    EXPECT_EQ(state.size, "0");
}

// --- Two choices in a row: what a refusal keeps of the state before it.

struct TransitionCase {
    const char* name;
    long long firstSize;   // -1: no first choice
    long long secondSize;  // -1: the chooser is cancelled
    const char* firstShown;
    const char* secondShown;  // nullptr: refused
    const char* sizeAfter;
    bool enabledAfter;
};

const TransitionCase kTransitions[] = {
    {"CancelFromEmpty", -1, -1, nullptr, nullptr, "0", false},
    {"CancelAfterAccepted", 1536, -1, "1.50", nullptr, "1.50", true},
    {"TooLongAfterAccepted", 1536, 786433, "1.50", nullptr, "1.50", true},
    {"EmptyAfterAccepted", 6, 0, "0.01", nullptr, "0.01", true},
    {"AcceptedAfterRefused", 786433, 5, nullptr, "0.00", "0.00", true},
};

class SlotTransition : public testing::TestWithParam<int> {};

TEST_P(SlotTransition, RefusalKeepsTheLastShownSize) {
    const TransitionCase& c = kTransitions[GetParam()];
    const int slot = (GetParam() + 3) % SLOT_COUNT;
    SettingsFileGuard settings;
    const std::string first =
        c.firstSize >= 0 ? MakeFileOfSize("first.wav", static_cast<unsigned long>(c.firstSize))
                         : "";
    const std::string second =
        c.secondSize >= 0 ? MakeFileOfSize("second.wav", static_cast<unsigned long>(c.secondSize))
                          : "";

    SlotState state;
    RunDialog([&](uidriver::Driver& ui, CWaveSettingDlg& dialog) {
        WaitReady(ui);
        if (!first.empty()) ChooseAndSettle(ui, slot, first, c.firstShown);
        ChooseAndSettle(ui, slot, second, c.secondShown);
        state = ReadSlot(ui, dialog, slot);
        EndWithoutSaving(ui);
    });

    EXPECT_EQ(state.path, second) << "a cancelled chooser empties the path edit";
    EXPECT_EQ(state.flag, c.secondShown != nullptr ? 1 : 0);
    EXPECT_EQ(state.size, c.sizeAfter);
    EXPECT_EQ(state.pathEnabled, c.enabledAfter);
}

INSTANTIATE_TEST_SUITE_P(Slots, SlotTransition,
                         testing::Range(0, static_cast<int>(std::size(kTransitions))),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(kTransitions[info.param].name);
                         });

// --- The chooser itself.

std::vector<std::string> ComboItems(HWND combo, int* selected) {
    std::vector<std::string> items;
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        items.push_back(uidriver::ToUtf8(text));
    }
    *selected = static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
    return items;
}

TEST(Chooser, OffersWaveFilesFirstInTheCurrentDirectory) {
    SettingsFileGuard settings;
    char current[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, current);

    std::vector<std::string> types;
    int selected = -1;
    std::string folder;
    RunDialog([&](uidriver::Driver& ui, CWaveSettingDlg&) {
        WaitReady(ui);
        ui.Click(kSlots[SLOT_FP_ERROR].browseButtonId);
        HWND chooser = ui.WaitForOpenFileDialog();
        HWND combo = GetDlgItem(chooser, kFileTypeComboId);
        if (combo == nullptr) ui.Fail("the chooser has no file type list");
        types = ComboItems(combo, &selected);
        char path[MAX_PATH] = {};
        SendMessageA(chooser, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(path));
        folder = path;
        ui.CancelOpenFile();
        ExpectRefusal(ui);
        EndWithoutSaving(ui);
    });
    EXPECT_EQ(types, (std::vector<std::string>{"Wave Files (*.wav)", "All Files (*.*)"}));
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(folder, current);
}

// --- Typing into an enabled path edit.

TEST(PathEdit, TypingChangesOnlyTheText) {
    SettingsFileGuard settings;
    const std::string chosen = MakeFileOfSize("typed_over.wav", 1536);
    const std::string typed = "C:\\elsewhere\\typed.wav";

    SlotState state;
    bool boxAfterTyping = true;
    RunDialog([&](uidriver::Driver& ui, CWaveSettingDlg& dialog) {
        WaitReady(ui);
        ChooseAndSettle(ui, SLOT_CARD_ERROR, chosen, "1.50");
        TypeIntoPathEdit(ui, SLOT_CARD_ERROR, typed);
        Sleep(300);  // room for a box that should not come
        boxAfterTyping = ui.MessageBoxOpen();
        state = ReadSlot(ui, dialog, SLOT_CARD_ERROR);
        EndWithoutSaving(ui);
    });
    EXPECT_FALSE(boxAfterTyping);
    EXPECT_EQ(state.path, typed);
    EXPECT_EQ(state.flag, 1);
    EXPECT_EQ(state.size, "1.50");
    EXPECT_TRUE(state.pathEnabled);
}

}  // namespace
}  // namespace slot_tests
