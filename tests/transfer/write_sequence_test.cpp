// One click of "Write" on the real dialog, with the real device library and a
// real termsim behind it: the outcome in the status line, the state of the
// controls afterwards, what the terminal was asked and what it stored.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "WaveSettingDlg.h"
#include "app_globals.h"
#include "comm_settings.h"
#include "main_dialog_run.h"
#include "request_summary.h"
#include "settings_keys.h"
#include "slot_controls.h"
#include "transfer_rig.h"
#include "ui_driver.h"

namespace {

using transfer_test::Bytes;
using transfer_test::TransferRig;

constexpr char kTemplateCaption[] = "Wave File Setting Dialog";
constexpr DWORD kRequestSettleMs = 3000;

const std::set<std::string> kResultTexts = {"Open comm error!", "Read Information Error!",
                                            "Write Error!",     "Write OK",
                                            "Play OK!",         "Play Error!"};

// The package the terminal must hold for six present blocks.
Bytes expectedPackage(const std::array<Bytes, 6>& blocks) {
    std::array<uint16_t, 6> lengths{};
    for (int k = 0; k < 6; ++k) lengths[k] = static_cast<uint16_t>(blocks[k].size());
    return wavefix::package(wavefix::header({1, 1, 1, 1, 1, 1}, lengths),
                            std::vector<Bytes>(blocks.begin(), blocks.end()));
}

std::string describe(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "\n  " + line;
    return out.empty() ? "\n  (none)" : out;
}

// Waits for the outcome of a click of "Write": "Write" enabled again and a
// result text in the status line.
std::string waitForOutcome(uidriver::Driver& ui) {
    ui.WaitUntil(
        [&] { return ui.IsEnabled(IDC_BTN_WRITE) && kResultTexts.count(ui.Text(IDC_STATUS)) != 0; },
        "a result text with \"Write\" enabled again");
    return ui.Text(IDC_STATUS);
}

// Blanks the status line before a click, so that a text still showing from
// before is not taken for the click's; the click's first step rewrites it.
void blankStatus(uidriver::Driver& ui) {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(ui.Control(IDC_STATUS), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""),
                        SMTO_ABORTIFHUNG, ui.TimeoutMs(), &ignored);
}

std::string clickWriteAndWait(uidriver::Driver& ui) {
    blankStatus(ui);
    ui.Click(IDC_BTN_WRITE);
    return waitForOutcome(ui);
}

void tickAutoPlay(uidriver::Driver& ui) {
    ui.Click(IDC_CHECK_AUTOPLAY);
    ui.WaitUntil([&] { return ui.IsChecked(IDC_CHECK_AUTOPLAY); }, "the auto-play box ticked");
}

class WriteSequence : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(rig_.writeSlots(blocks_, error)) << error;
        rig_.rememberPaths();
    }

    void startTermsim(const std::vector<std::string>& arguments = {}) {
        std::string error;
        ASSERT_TRUE(rig_.startTermsim(arguments, error)) << error;
    }

    // The requests once `count` have arrived (or the settle time ran out).
    std::vector<std::string> requests(size_t count) {
        const DWORD until = GetTickCount() + kRequestSettleMs;
        std::vector<std::string> lines = rig_.requests();
        while (lines.size() < count && GetTickCount() < until) {
            Sleep(20);
            lines = rig_.requests();
        }
        return lines;
    }

    void expectRequests(const std::vector<std::string>& expected) {
        const std::vector<std::string> actual = requests(expected.size());
        EXPECT_EQ(expected, actual)
            << "expected:" << describe(expected) << "\nterminal was asked:" << describe(actual);
    }

    // The closing steps' visible effects.
    static void expectClosed(uidriver::Driver& ui) {
        EXPECT_TRUE(ui.IsEnabled(IDC_BTN_WRITE));
        EXPECT_FALSE(ui.IsVisible(IDC_PROGRESS));
    }

    std::array<Bytes, 6> blocks_ = transfer_test::sixSampleBlocks();
    TransferRig rig_;
    MainDialogRun run_;
};

uint32_t packageSize(const std::array<Bytes, 6>& blocks) {
    uint32_t size = 18;
    for (const Bytes& block : blocks) size += static_cast<uint32_t>(block.size());
    return size;
}

TEST_F(WriteSequence, FiveValidSlotsMakeNoRequest) {
    startTermsim();
    rig_.rememberPaths(5);
    run_.Run([&](uidriver::Driver& ui) {
        ui.WaitShown();
        blankStatus(ui);
        ui.Click(IDC_BTN_WRITE);
        // Posted after the click, so handled after it.
        tickAutoPlay(ui);
        EXPECT_EQ("Welcome!...", ui.Text(IDC_STATUS));
        expectClosed(ui);
        ui.PressKey(VK_ESCAPE);
    });
    Sleep(200);
    EXPECT_EQ(std::vector<std::string>{}, rig_.requests());
    EXPECT_EQ(0, g_sendLength) << "no package was prepared for sending";
}

TEST_F(WriteSequence, NoTerminalGivesOpenCommError) {
    std::string error;
    ASSERT_TRUE(rig_.pointAtNothing(error)) << error;
    run_.Run([&](uidriver::Driver& ui) {
        ui.WaitShown();
        EXPECT_EQ("Open comm error!", clickWriteAndWait(ui));
        expectClosed(ui);
        EXPECT_EQ(kTemplateCaption, ui.Caption());
        ui.PressKey(VK_ESCAPE);
    });
}

// Outcomes that the terminal decides, as the dialog shows them, with the
// requests it must have seen. Every outcome of the sequence, with its requests
// and the committed package, is checked on the host over TCP and a serial line
// (transfer_sequence_test); these cases cover what differs in the window:
// the bar never shown, the caption at 100%, at 0% or unchanged.
struct TerminalCase {
    const char* name;
    std::vector<std::string> termsimArguments;
    bool autoPlay;
    const char* result;
    bool committed;       // package.bin holds the package afterwards
    const char* caption;  // the caption afterwards
    std::vector<std::string> (*requests)(uint32_t packageBytes);
};

void PrintTo(const TerminalCase& c, std::ostream* out) { *out << c.name; }

// The opening and closing stages of a write around `between`.
std::vector<std::string> aroundWrite(const std::vector<std::string>& between) {
    std::vector<std::string> lines = fixture::writeOpenedRequests();
    lines.insert(lines.end(), between.begin(), between.end());
    for (const std::string& line : fixture::writeClosedRequests()) lines.push_back(line);
    return lines;
}

std::vector<std::string> stoppedBeforeWrite(uint32_t) { return aroundWrite({}); }

std::vector<std::string> writtenOnly(uint32_t bytes) { return fixture::writeRequests(bytes); }

std::vector<std::string> writtenAndPlayed(uint32_t bytes, const char* playStatus) {
    std::vector<std::string> lines = fixture::writeRequests(bytes);
    lines.insert(lines.end() - 2, std::string("command 29 0 ") + playStatus);
    return lines;
}

std::vector<std::string> writtenPlayOk(uint32_t bytes) { return writtenAndPlayed(bytes, "ok"); }

std::vector<std::string> writeRefused(uint32_t) { return aroundWrite({"write 25 0 refused"}); }

class TerminalOutcome : public WriteSequence, public ::testing::WithParamInterface<TerminalCase> {};

TEST_P(TerminalOutcome, StatusRequestsAndStore) {
    const TerminalCase& c = GetParam();
    startTermsim(c.termsimArguments);
    run_.Run([&](uidriver::Driver& ui) {
        ui.WaitShown();
        if (c.autoPlay) tickAutoPlay(ui);
        EXPECT_EQ(c.result, clickWriteAndWait(ui));
        expectClosed(ui);
        EXPECT_EQ(c.caption, ui.Caption());
        ui.PressKey(VK_ESCAPE);
    });
    expectRequests(c.requests(packageSize(blocks_)));
    const Bytes stored = rig_.committedPackage();
    if (c.committed) {
        EXPECT_EQ(expectedPackage(blocks_), stored);
    } else {
        EXPECT_TRUE(stored.empty()) << stored.size() << " bytes committed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, TerminalOutcome,
    ::testing::Values(TerminalCase{"AutoPlayOff", {}, false, "Write OK", true, "100%", writtenOnly},
                      TerminalCase{"AutoPlayOn", {}, true, "Play OK!", true, "100%", writtenPlayOk},
                      TerminalCase{"UnsupportedRevision",
                                   {"--hw-revision", "257"},
                                   true,
                                   "Write Error!",
                                   false,
                                   kTemplateCaption,
                                   stoppedBeforeWrite},
                      // The library reports 0% as it starts, before the terminal refuses.
                      TerminalCase{"WriteRefused",
                                   {"--refuse", "write:25"},
                                   true,
                                   "Write Error!",
                                   false,
                                   "0%",
                                   writeRefused}),
    [](const auto& info) { return std::string(info.param.name); });

// Files that go after the dialog accepted them: their slots are left out of
// the package, and the byte count handed over is the data total, not the
// package's length.
TEST_F(WriteSequence, ThreeBlocksAndThreeDeletedFilesCommit318Bytes) {
    for (Bytes& block : blocks_) block = wavefix::samples(100, static_cast<uint8_t>(block.size()));
    std::string error;
    ASSERT_TRUE(rig_.writeSlots(blocks_, error)) << error;
    startTermsim();
    run_.Run([&](uidriver::Driver& ui) {
        ui.WaitShown();
        for (int slot : {1, 3, 5}) rig_.deleteSlot(slot);
        EXPECT_EQ("Write OK", clickWriteAndWait(ui));
        ui.PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(300, g_sendLength);
    expectRequests(fixture::writeRequests(318));
    const Bytes expected =
        wavefix::package({1, 0, 1, 0, 1, 0, 100, 0, 0, 0, 100, 0, 0, 0, 100, 0, 0, 0},
                         {blocks_[0], blocks_[2], blocks_[4]});
    EXPECT_EQ(expected, rig_.committedPackage());
}

TEST_F(WriteSequence, AllFilesDeletedSendsNothing) {
    startTermsim();
    run_.Run([&](uidriver::Driver& ui) {
        ui.WaitShown();
        for (int slot = 0; slot < 6; ++slot) rig_.deleteSlot(slot);
        EXPECT_EQ("Write Error!", clickWriteAndWait(ui));
        expectClosed(ui);
        ui.PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(0, g_sendLength);
    expectRequests(stoppedBeforeWrite(0));
    EXPECT_TRUE(rig_.committedPackage().empty());
}

// A terminal of kind 0x0103 takes small frames from then on, also when a
// later click reaches another terminal.
TEST_F(WriteSequence, SmallFrameKindSticksForLaterClicks) {
    startTermsim({"--hw-kind", "259"});
    long firstBlockSize = 0;
    run_.Run([&](uidriver::Driver& ui) {
        ui.WaitShown();
        EXPECT_EQ(ZQ_DEFAULT_BLOCK_SIZE, run_.dialog->m_dev.m_blockSize);
        EXPECT_EQ("Write OK", clickWriteAndWait(ui));
        firstBlockSize = run_.dialog->m_dev.m_blockSize;
        rig_.stopTermsim();
        std::string error;
        if (!rig_.startTermsim({"--hw-kind", "257"}, error)) ui.Fail(error);
        tickAutoPlay(ui);  // a different status text shows the second click ended
        EXPECT_EQ("Play OK!", clickWriteAndWait(ui));
        ui.PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(512, firstBlockSize);
    EXPECT_EQ(512, run_.dialog->m_dev.m_blockSize);
    EXPECT_EQ(expectedPackage(blocks_), rig_.committedPackage());
}

}  // namespace

namespace {

// While the package crawls over a slow line, a "..." click and the auto-play
// box are served inside the progress handler's dispatch, and what is sent
// stays the package built at the click.
TEST_F(WriteSequence, SlotChosenDuringTransferDoesNotChangeWhatIsSent) {
    for (Bytes& block : blocks_) block = wavefix::samples(1000, static_cast<uint8_t>(block[0]));
    std::string error;
    ASSERT_TRUE(rig_.writeSlots(blocks_, error)) << error;
    const std::string otherFile = rig_.slotPath(0) + ".other.wav";
    ASSERT_TRUE(wavefix::writeFile(otherFile, wavefix::wav(wavefix::samples(50, 99))));
    startTermsim({"--line-rate", "19200"});
    run_.Run([&](uidriver::Driver& ui) {
        ui.WaitShown();
        ui.Click(IDC_BTN_WRITE);
        ui.WaitUntil(
            [&] {
                const std::string caption = ui.Caption();
                return ui.Text(IDC_STATUS) == "Wave Writeing!..." && caption.back() == '%' &&
                       caption != "0%" && caption != "100%";
            },
            "the write under way");
        EXPECT_FALSE(ui.IsEnabled(IDC_BTN_WRITE));
        EXPECT_TRUE(ui.IsVisible(IDC_PROGRESS));
        ui.Click(IDC_BTN_BROWSE_PASSERROR);
        ui.WaitForOpenFileDialog();
        ui.AnswerOpenFile(otherFile);
        ui.WaitUntil([&] { return ui.Text(IDC_EDIT_PATH_PASSERROR) == otherFile; },
                     "the chosen file in slot 0's path edit");
        // The box is read only after the write, so ticking it now still counts.
        tickAutoPlay(ui);
        EXPECT_EQ("Play OK!", waitForOutcome(ui));
        expectClosed(ui);
        EXPECT_EQ("100%", ui.Caption());
        ui.PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(expectedPackage(blocks_), rig_.committedPackage());
}

}  // namespace

namespace {

// One information read refused: the second is reported as such, a refused
// third stops the write; either way the window is ready for another click.
// (What the terminal saw and kept is checked without a window.)
struct RefusedReadCase {
    const char* name;
    const char* refusal;  // termsim --refuse
    const char* result;
};

void PrintTo(const RefusedReadCase& c, std::ostream* out) { *out << c.name; }

class RefusedRead : public WriteSequence, public ::testing::WithParamInterface<RefusedReadCase> {};

TEST_P(RefusedRead, StatusLineAndTheWindowReadyAgain) {
    const RefusedReadCase& c = GetParam();
    startTermsim({"--refuse", c.refusal});
    run_.Run([&](uidriver::Driver& ui) {
        ui.WaitShown();
        tickAutoPlay(ui);
        EXPECT_EQ(c.result, clickWriteAndWait(ui));
        expectClosed(ui);
        ui.PressKey(VK_ESCAPE);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, RefusedRead,
    ::testing::Values(RefusedReadCase{"SecondRead", "read:19@2", "Read Information Error!"},
                      RefusedReadCase{"ThirdRead", "read:19@3", "Write Error!"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The build reads a path edit into 256 bytes: of a 258-character path of
// record it uses the first 255 characters, which here name another file.
TEST_F(WriteSequence, PathLongerThan255CharactersIsCut) {
    const std::string cutPath = rig_.pathOfLength(255);
    const std::string fullPath = cutPath + "xyz";
    ASSERT_TRUE(wavefix::writeFile(cutPath, wavefix::wav(wavefix::samples(64, 200))));
    ASSERT_TRUE(wavefix::writeFile(fullPath, wavefix::wav(wavefix::samples(32, 201))));
    rig_.rememberPath(0, fullPath);
    startTermsim();
    run_.Run([&](uidriver::Driver& ui) {
        ui.WaitShown();
        EXPECT_EQ(fullPath, ui.Text(IDC_EDIT_PATH_PASSERROR));
        EXPECT_EQ("Write OK", clickWriteAndWait(ui));
        ui.PressKey(VK_ESCAPE);
    });
    blocks_[0] = wavefix::samples(64, 200);
    EXPECT_EQ(expectedPackage(blocks_), rig_.committedPackage());
}

}  // namespace

namespace {

// The caption keeps the last percentage: after the write, and through a later
// attempt that ends before any progress.
TEST_F(WriteSequence, CaptionKeepsTheLastPercentage) {
    startTermsim();
    run_.Run([&](uidriver::Driver& ui) {
        ui.WaitShown();
        EXPECT_EQ(kTemplateCaption, ui.Caption());
        EXPECT_EQ("Write OK", clickWriteAndWait(ui));
        EXPECT_EQ("100%", ui.Caption());
        rig_.stopTermsim();
        std::string error;
        if (!rig_.pointAtNothing(error)) ui.Fail(error);
        EXPECT_EQ("Open comm error!", clickWriteAndWait(ui));
        EXPECT_EQ("100%", ui.Caption());
        ui.PressKey(VK_ESCAPE);
    });
}

}  // namespace

namespace {

// A close request while the package crawls over a slow line is served inside
// the progress handler: the paths shown are saved at once, and the dialog goes
// only once the transfer has run to its end and closed the link.
TEST_F(WriteSequence, CloseDuringTransferEndsAfterTheClosingCalls) {
    for (Bytes& block : blocks_) block = wavefix::samples(1000, static_cast<uint8_t>(block[0]));
    std::string error;
    ASSERT_TRUE(rig_.writeSlots(blocks_, error)) << error;
    startTermsim({"--line-rate", "19200"});
    std::array<std::string, 6> shown;
    run_.Run([&](uidriver::Driver& ui) {
        ui.WaitShown();
        ui.Click(IDC_BTN_WRITE);
        ui.WaitUntil(
            [&] {
                const std::string caption = ui.Caption();
                return caption.back() == '%' && caption != "0%" && caption != "100%";
            },
            "the write under way");
        for (int slot = 0; slot < SLOT_COUNT; ++slot)
            shown[slot] = ui.Text(kSlots[slot].pathEditId);
        ui.Close();
        ui.WaitGone();
    });
    expectRequests(fixture::writeRequests(packageSize(blocks_)));
    EXPECT_EQ(expectedPackage(blocks_), rig_.committedPackage());
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        char saved[MAX_PATH] = {};
        GetPrivateProfileStringA(settings::kSlotSection, settings::slotKey(slot), "<none>", saved,
                                 sizeof saved, transfer_test::kSettingsFile);
        EXPECT_EQ(shown[slot], saved) << "slot " << slot;
    }
}

}  // namespace
