// The remembered slot paths on the real dialog under Wine: what the close
// request writes to the settings file and what the next start makes of it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "slot_session.h"
#include "settings_keys.h"
#include "slot_controls.h"
#include "test_files.h"

namespace slot_tests {
namespace {

// Section "TYPE" as the platform's profile calls write it: the keys in slot
// order, CRLF line ends.
std::string TypeSection(const std::string (&values)[SLOT_COUNT]) {
    // The result is compared byte for byte, so key order, line ends and empty values all count. An
    // empty slot still has its line, the key and "=" with nothing after it.
    std::string section = "[TYPE]\r\n";
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        section += std::string(settings::slotKey(slot)) + "=" + values[slot] + "\r\n";
    }
    return section;
}

// The bytes of section "TYPE" in `file`, from its header to the next section.
std::string ExtractTypeSection(const std::string& file) {
    // A file without the section gives an empty string, which can't equal a `TypeSection` result,
    // as that has at least the header.
    const std::size_t start = file.find("[TYPE]");
    if (start == std::string::npos) return {};
    // The next section is found by the line end before its bracket, and the + 2 keeps that line
    // end in the result. In "[TYPE]\r\nA=1\r\n[X]" the match is at 11, so 13 bytes are returned,
    // up to and including the CRLF after "A=1".
    const std::size_t next = file.find("\r\n[", start);
    return file.substr(start, next == std::string::npos ? std::string::npos : next + 2 - start);
}

// Seeds what the dialog will remember. It has to run before `RunDialog`, because the paths are
// read while the dialog starts.
void WriteSettings(const std::string (&values)[SLOT_COUNT]) {
    WriteFileBytes(SettingsFilePath(), TypeSection(values));
}

// Plain expectations, so one slot can report its path, state and size together. `slot` only labels
// the failures.
void ExpectSlot(const SlotView& view, const std::string& path, bool enabled,
                const std::string& size, int slot) {
    EXPECT_EQ(view.path, path) << "slot " << slot;
    EXPECT_EQ(view.pathEnabled, enabled) << "slot " << slot;
    EXPECT_EQ(view.size, size) << "slot " << slot;
}

// --- First start.

TEST(SettingsFile, FirstStartShowsEmptySlotsAndTheCloseWritesEveryKey) {
    SettingsFileGuard settings;
    // The script copies what it sees into locals, and they are judged after `RunDialog` has
    // returned.
    SlotView views[SLOT_COUNT];
    // Starts as the failing value: if the script never reaches the check, the test can't pass by
    // accident.
    bool boxAtStart = true;
    RunDialog([&](uidriver::Driver& ui, CWaveSettingDlg&) {
        WaitReady(ui);
        boxAtStart = ui.MessageBoxOpen();
        for (int slot = 0; slot < SLOT_COUNT; ++slot) {
            WaitSizeText(ui, slot, "0");
            views[slot] = ViewSlot(ui, slot);
        }
        RequestClose(ui, CloseRoute::WindowMessage);
    });
    EXPECT_FALSE(boxAtStart);
    for (int slot = 0; slot < SLOT_COUNT; ++slot) ExpectSlot(views[slot], "", false, "0", slot);
    // Six empty strings: the close must write six keys without values, not leave the section out.
    const std::string empty[SLOT_COUNT] = {};
    EXPECT_EQ(ExtractTypeSection(ReadFileBytes(SettingsFilePath())), TypeSection(empty));
}

// --- Round trip through each road of the close request.

class CloseRequest : public testing::TestWithParam<CloseRoute> {};

TEST_P(CloseRequest, SavesAcceptedSlotsThatComeBackWithoutAClick) {
    SettingsFileGuard settings;
    // The size edit shows bytes / 1024 to two decimals. 1 byte is 0.00098 and shows "0.00", 6
    // bytes are 0.0059 and show "0.01", 128 bytes are exactly 0.125 and round up to "0.13". An
    // accepted file can therefore show "0.00", while an empty slot shows "0".
    const unsigned long sizes[SLOT_COUNT] = {1, 6, 128, 1536, 786432, 1024};
    const char* shown[SLOT_COUNT] = {"0.00", "0.01", "0.13", "1.50", "768.00", "1.00"};
    std::string paths[SLOT_COUNT];
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        // Each slot gets a file of its own name and size, so paths or sizes swapped between slots
        // would show.
        paths[slot] = MakeFileOfSize("kept_" + std::to_string(slot) + ".wav", sizes[slot]);
    }

    RunDialog([&](uidriver::Driver& ui, CWaveSettingDlg&) {
        WaitReady(ui);
        for (int slot = 0; slot < SLOT_COUNT; ++slot) {
            ChooseAndSettle(ui, slot, paths[slot], shown[slot]);
        }
        RequestClose(ui, GetParam());
    });
    // Checked between the two runs, so a failure tells a wrong save from a wrong load.
    EXPECT_EQ(ExtractTypeSection(ReadFileBytes(SettingsFilePath())), TypeSection(paths));

    SlotView views[SLOT_COUNT];
    int flags[SLOT_COUNT] = {};
    bool boxAtStart = true;
    // The second start clicks nothing: paths, sizes and flags can come only from the saved file.
    RunDialog([&](uidriver::Driver& ui, CWaveSettingDlg& dialog) {
        WaitReady(ui);
        boxAtStart = ui.MessageBoxOpen();
        for (int slot = 0; slot < SLOT_COUNT; ++slot) {
            WaitSizeText(ui, slot, shown[slot]);
            views[slot] = ViewSlot(ui, slot);
            flags[slot] = SlotFlag(ui, dialog, slot);
        }
        // The file has been checked already, so this run ends without a close request.
        EndWithoutSaving(ui);
    });
    EXPECT_FALSE(boxAtStart);
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        ExpectSlot(views[slot], paths[slot], true, shown[slot], slot);
        EXPECT_EQ(flags[slot], 1) << "slot " << slot;
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, CloseRequest,
                         testing::Values(CloseRoute::WindowMessage, CloseRoute::SystemCommand,
                                         CloseRoute::AltF4),
                         [](const testing::TestParamInfo<CloseRoute>& info) {
                             // The names become part of the test names, where gtest takes only
                             // letters, digits and underscores, and each must be unique.
                             return std::string(CloseRouteName(info.param));
                         });

// --- A cancelled chooser and a typed path are saved as the edits show them.

TEST(SettingsFile, CancelledAndTypedPathsAreSavedAndCheckedAtTheNextStart) {
    SettingsFileGuard settings;
    const std::string accepted = MakeFileOfSize("accepted.wav", 1536);
    const std::string typedTarget = MakeFileOfSize("typed_target.wav", 6);

    RunDialog([&](uidriver::Driver& ui, CWaveSettingDlg&) {
        WaitReady(ui);
        ChooseAndSettle(ui, SLOT_PASS_ERROR, accepted, "1.50");
        // The null text tells `ChooseAndSettle` to expect the refusal box instead of a size:
        // cancelling the chooser brings it up too.
        ChooseAndSettle(ui, SLOT_PASS_ERROR, "", nullptr);  // cancelled: the path edit empties
        ChooseAndSettle(ui, SLOT_REVERIFY, accepted, "1.50");
        // The typed path replaces an accepted one. The two files differ in size, 1536 bytes
        // against 6, so the size at the next start tells which path was loaded.
        TypeIntoPathEdit(ui, SLOT_REVERIFY, typedTarget);
        RequestClose(ui, CloseRoute::WindowMessage);
    });
    // The cancelled slot is saved empty, although a file had been accepted there before.
    const std::string saved[SLOT_COUNT] = {"", "", "", typedTarget, "", ""};
    EXPECT_EQ(ExtractTypeSection(ReadFileBytes(SettingsFilePath())), TypeSection(saved));

    SlotView pass{}, reverify{};
    // Neither of the flag's expected values, so a read that never happened can't look like one.
    int reverifyFlag = -1;
    RunDialog([&](uidriver::Driver& ui, CWaveSettingDlg& dialog) {
        WaitReady(ui);
        WaitSizeText(ui, SLOT_REVERIFY, "0.01");
        pass = ViewSlot(ui, SLOT_PASS_ERROR);
        reverify = ViewSlot(ui, SLOT_REVERIFY);
        reverifyFlag = SlotFlag(ui, dialog, SLOT_REVERIFY);
        EndWithoutSaving(ui);
    });
    ExpectSlot(pass, "", false, "0", SLOT_PASS_ERROR);
    ExpectSlot(reverify, typedTarget, true, "0.01", SLOT_REVERIFY);
    EXPECT_EQ(reverifyFlag, 1);
}

// --- Remembered files that have gone.

TEST(SettingsFile, GoneFilesCostOneBoxEachInSlotOrderAndAreKept) {
    SettingsFileGuard settings;
    const std::string present = MakeFileOfSize("present.wav", 1536);
    const std::string goneA = FixturePath("gone_a.wav");
    const std::string goneB = FixturePath("gone_b.wav");
    // Clears what an earlier run may have left. The result is ignored, because failing on a file
    // that isn't there is the usual case.
    DeleteFileA(goneA.c_str());
    DeleteFileA(goneB.c_str());
    // The present file sits between the two gone ones, so its size dates the boxes: not yet loaded
    // at the first, loaded at the second.
    const std::string remembered[SLOT_COUNT] = {goneA, present, goneB, "", "", ""};
    WriteSettings(remembered);

    std::string sizeAtFirstBox, sizeAtSecondBox;
    SlotView views[SLOT_COUNT];
    int flags[SLOT_COUNT] = {};
    bool boxAfterStart = true;
    RunDialog([&](uidriver::Driver& ui, CWaveSettingDlg& dialog) {
        // The boxes come while the dialog is still being initialised: slot 1
        // shows its size only between the first and the second.
        ui.WaitForMessageBox();
        // Read while the box is still open. Answering it first would let the start go on to slot
        // 1, and the "0" could be missed.
        sizeAtFirstBox = ui.Text(kSlots[SLOT_FP_ERROR].sizeEditId);
        ExpectRefusal(ui);
        ui.WaitForMessageBox();
        sizeAtSecondBox = ui.Text(kSlots[SLOT_FP_ERROR].sizeEditId);
        ExpectRefusal(ui);
        // Only after both boxes are answered, since they hold up the initialisation that
        // `WaitReady` waits for.
        WaitReady(ui);
        // The three empty slots must not bring a box of their own.
        boxAfterStart = ui.MessageBoxOpen();
        for (int slot = 0; slot < SLOT_COUNT; ++slot) {
            views[slot] = ViewSlot(ui, slot);
            flags[slot] = SlotFlag(ui, dialog, slot);
        }
        RequestClose(ui, CloseRoute::SystemCommand);
    });
    EXPECT_EQ(sizeAtFirstBox, "0");
    EXPECT_EQ(sizeAtSecondBox, "1.50");
    EXPECT_FALSE(boxAfterStart);
    // A gone file keeps its path in the edit, but the edit is disabled, the size stays "0" and the
    // flag 0.
    ExpectSlot(views[SLOT_PASS_ERROR], goneA, false, "0", SLOT_PASS_ERROR);
    ExpectSlot(views[SLOT_FP_ERROR], present, true, "1.50", SLOT_FP_ERROR);
    ExpectSlot(views[SLOT_VERIFY_OK], goneB, false, "0", SLOT_VERIFY_OK);
    const int expectedFlags[SLOT_COUNT] = {0, 1, 0, 0, 0, 0};
    for (int slot = 0; slot < SLOT_COUNT; ++slot) EXPECT_EQ(flags[slot], expectedFlags[slot]);
    // Written back unchanged, so the message comes again at the next start.
    EXPECT_EQ(ExtractTypeSection(ReadFileBytes(SettingsFilePath())), TypeSection(remembered));
}

// --- Ending without the close request.

struct EndKey {
    const char* name;
    UINT key;
};

class EndWithoutClose : public testing::TestWithParam<EndKey> {};

TEST_P(EndWithoutClose, LeavesTheFileAsItWas) {
    SettingsFileGuard settings;
    const std::string before = MakeFileOfSize("before.wav", 1536);
    const std::string after = MakeFileOfSize("after.wav", 6);
    const std::string remembered[SLOT_COUNT] = {"", "", "", "", before, ""};
    WriteSettings(remembered);
    // Taken after seeding and before the dialog runs. The whole file is compared, not just its
    // section, so a change anywhere in it fails.
    const std::string bytesBefore = ReadFileBytes(SettingsFilePath());

    RunDialog([&](uidriver::Driver& ui, CWaveSettingDlg&) {
        WaitReady(ui);
        // Puts a different file into the slot that is remembered, so that a save at the end would
        // have to change the file.
        ChooseAndSettle(ui, SLOT_CARD_ERROR, after, "0.01");
        // Enter ends the dialog only while no push button has the focus.
        ui.FocusControl(kSlots[SLOT_CARD_ERROR].pathEditId);
        ui.PressKey(GetParam().key);
    });
    EXPECT_EQ(ReadFileBytes(SettingsFilePath()), bytesBefore);
}

INSTANTIATE_TEST_SUITE_P(Settings, EndWithoutClose,
                         testing::Values(EndKey{"Escape", VK_ESCAPE}, EndKey{"Enter", VK_RETURN}),
                         [](const testing::TestParamInfo<EndKey>& info) {
                             return std::string(info.param.name);
                         });

// --- Long values: the bell's key is read back with a shorter buffer.

std::string LongPath(std::size_t length, char fill) {
    std::string path = "C:\\";
    // The subtraction leaves room for the drive prefix and for the 4 characters of ".wav": 259
    // gives 3 + 252 + 4. `length` must be at least 7, or the unsigned count wraps round.
    path += std::string(length - path.size() - 4, fill);
    return path + ".wav";
}

class LongValues : public testing::TestWithParam<std::size_t> {};

TEST_P(LongValues, BellKeepsAtMost255CharactersTheOthers259) {
    SettingsFileGuard settings;
    std::string remembered[SLOT_COUNT];
    // 259 characters are `MAX_PATH` less the terminating null. Each slot has its own fill letter,
    // so a value read into the wrong slot shows.
    for (int slot = 0; slot < SLOT_BELL; ++slot) remembered[slot] = LongPath(259, 'a' + slot);
    remembered[SLOT_BELL] = LongPath(GetParam(), 'b');
    WriteSettings(remembered);

    std::string shown[SLOT_COUNT];
    RunDialog([&](uidriver::Driver& ui, CWaveSettingDlg&) {
        // None of the files exists: one refusal per slot.
        for (int slot = 0; slot < SLOT_COUNT; ++slot) ExpectRefusal(ui);
        WaitReady(ui);
        for (int slot = 0; slot < SLOT_COUNT; ++slot)
            shown[slot] = ui.Text(kSlots[slot].pathEditId);
        RequestClose(ui, CloseRoute::WindowMessage);
    });
    for (int slot = 0; slot < SLOT_BELL; ++slot) EXPECT_EQ(shown[slot], remembered[slot]);
    // At 255 nothing is cut, at 256 the last letter goes, and at 259 the whole ".wav" is lost.
    EXPECT_EQ(shown[SLOT_BELL], remembered[SLOT_BELL].substr(0, 255));

    // The close saves what the edits show, so the shortened bell path replaces the longer one in
    // the file.
    EXPECT_EQ(ExtractTypeSection(ReadFileBytes(SettingsFilePath())), TypeSection(shown));
}

INSTANTIATE_TEST_SUITE_P(Settings, LongValues, testing::Values(255, 256, 257, 258, 259),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return "Bell" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace slot_tests
