// Progress messages during a package write, and the program's window
// procedure re-entering the library from them.
#include "comm_settings.h"
#include "settings_dialog_ids.h"
#include "test_support.h"
#include "ui_driver.h"

namespace zqtest {
namespace {

// Six slot lengths, 88000 bytes of samples together: about 880 bytes for each percent, enough for
// the progress to be reported in single steps.
const std::vector<uint16_t> kLargePackage = {20000, 20000, 20000, 20000, 5000, 3000};

// What the program's progress handler does: drain the thread's queue.
void pumpMessages() {
    MSG message;
    // The null window takes in messages for any window of this thread, and the loop ends as soon
    // as the queue is empty instead of waiting. Without PM_REMOVE most messages would stay queued
    // and be found again.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// For failure messages: {0, 1, 2} becomes "0 1 2 ".
std::string listed(const std::vector<int>& percents) {
    std::string text;
    for (int p : percents) text += std::to_string(p) + " ";
    return text;
}

class ProgressTest : public DeviceTest {
protected:
    // A write alone does not commit, so this sends the write-end command first and then compares
    // the stored file byte for byte. It needs the connection still open, so call it before
    // FV_DisConnect; that the command succeeds also shows the connection survived whatever the
    // handler did.
    void expectCommitted(long index, const std::vector<uint8_t>& package) {
        const long result = command(index, CMD_WAVE_WRITE_END);
        EXPECT_EQ(ZQ_OK, result) << describe(result);
        EXPECT_EQ(std::string(package.begin(), package.end()),
                  termsim_->readStoreFile("package.bin"));
    }
};

TEST_F(ProgressTest, RisesFromZeroToOneHundredStepByStep) {
    startTermsim();
    const long index = openConnection();
    ProgressWindow window;
    ASSERT_TRUE(window.handle());
    window.onProgress = [](int) { pumpMessages(); };
    const std::vector<uint8_t> package = makePackage(kLargePackage);
    const long result = writePackage(index, package, window.handle());
    ASSERT_EQ(ZQ_OK, result) << describe(result);
    const std::vector<int>& percents = window.percents();
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(0, percents.front());
    EXPECT_EQ(100, percents.back());
    // Repeats are allowed but gaps are not: 41, 41, 42 passes, 41, 43 fails. With 0 at the front
    // and 100 at the back, every percent must therefore occur.
    for (size_t i = 1; i < percents.size(); ++i) {
        EXPECT_LE(percents[i - 1], percents[i]) << listed(percents);
        EXPECT_LE(percents[i] - percents[i - 1], 1) << "skipped a percent: " << listed(percents);
    }
    // Unlike the other percents, the final one may not repeat.
    EXPECT_EQ(1, std::count(percents.begin(), percents.end(), 100)) << listed(percents);
    expectCommitted(index, package);
    dev_.FV_DisConnect(index);
}

// The window's handler holds the first percent until the terminal has
// received the whole package: the write goes on beside it, and every percent
// still comes in order, inside the call, on the calling thread.
TEST_F(ProgressTest, TheWriteGoesOnWhileTheHandlerIsHeld) {
    startTermsim();
    const long index = openConnection();
    ProgressWindow window;
    bool receivedWhileHeld = false;
    std::vector<DWORD> threads;
    // Runs inside writePackage, so the locals it captures by reference outlive every use. It
    // records the thread of each message before the early return, to cover all percents and not
    // just the held one.
    window.onProgress = [&](int percent) {
        threads.push_back(GetCurrentThreadId());
        if (percent != 1) return;
        // The deadline turns a write that stalls behind the handler into a failed expectation
        // instead of a hung test.
        const uint64_t giveUpAt = nowMs() + 30000;
        while (!receivedWhileHeld && nowMs() < giveUpAt) {
            // Polls the terminal's request log, which shows what has arrived independently of the
            // library's own progress messages.
            receivedWhileHeld = !requests("write", "\"kind\":25").empty();
            if (!receivedWhileHeld) Sleep(20);
        }
    };
    const std::vector<uint8_t> package = makePackage(kLargePackage);
    const long result = writePackage(index, package, window.handle());
    ASSERT_EQ(ZQ_OK, result) << describe(result);
    EXPECT_TRUE(receivedWhileHeld) << "the terminal got the package's end while the handler held";
    // Stricter than the step check in the test above: exactly 101 messages, 0 to 100, with no
    // repeats even though the handler held up the second one.
    std::vector<int> expected;
    for (int percent = 0; percent <= 100; ++percent) expected.push_back(percent);
    EXPECT_EQ(expected, window.percents()) << listed(window.percents());
    for (DWORD thread : threads) EXPECT_EQ(GetCurrentThreadId(), thread);
    expectCommitted(index, package);
    dev_.FV_DisConnect(index);
}

TEST_F(ProgressTest, FailedWriteNeverReportsOneHundred) {
    startTermsim({"--refuse", "write:25"});
    const long index = openConnection();
    ProgressWindow window;
    const long result = writePackage(index, makePackage(kLargePackage), window.handle());
    EXPECT_EQ(ZQ_ERR_REFUSED, result) << describe(result);
    // Percents below 100 may have been sent before the refusal, and an empty list passes too; what
    // matters is that a failed write never looks finished.
    for (int percent : window.percents()) EXPECT_LT(percent, 100) << listed(window.percents());
    dev_.FV_DisConnect(index);
}

// Calls on the connection that is writing are turned away; the write goes on.
TEST_F(ProgressTest, ReentryFromTheProgressMessageIsBusy) {
    startTermsim();
    const long index = openConnection();
    ProgressWindow window;
    std::vector<long> reentered;
    // Differs from the large package, so if this write or the early write-end command were let
    // through, the comparison in expectCommitted could show it.
    std::vector<uint8_t> other = makePackage({64, 0, 0, 0, 0, 0});
    window.onProgress = [&](int percent) {
        pumpMessages();
        if (percent != 30) return;
        DeviceInfo info = {};
        unsigned short status = 0;
        // A braced list is evaluated left to right, so the four calls run in the order written,
        // each while the outer write is still in progress. Assigning the whole list keeps its size
        // at four even if 30 were reported again.
        reentered = {
            dev_.FV_WriteDataToZQ(index, DATA_WAVE_PACKAGE, other.data(), dataTotal(other), 0,
                                  &status, nullptr, 4000, window.handle()),
            readDeviceInfo(index, info, &status),
            dev_.FV_SendCommandToZQ(index, CMD_WAVE_WRITE_END, 0, &status, nullptr, 6000),
            dev_.ZQ_OpenCommPort(index),
        };
    };
    const std::vector<uint8_t> package = makePackage(kLargePackage);
    const long result = writePackage(index, package, window.handle());
    ASSERT_EQ(ZQ_OK, result) << describe(result);
    // Without this check the loop below would pass on an empty list if the handler never reached
    // 30.
    ASSERT_EQ(4u, reentered.size()) << "the handler ran at 30%";
    for (long r : reentered) EXPECT_EQ(ZQ_ERR_BUSY, r) << describe(r);
    expectCommitted(index, package);
    dev_.FV_DisConnect(index);
}

// The program's "Select COMM Mode" stays live during a transfer: the dialog
// saves, and the running transfer keeps the settings it started with.
TEST_F(ProgressTest, SettingsDialogDuringTheTransferLeavesItAlone) {
    startTermsim();
    const long index = openConnection();
    ProgressWindow window;
    long dialogResult = 0;
    window.onProgress = [&](int percent) {
        pumpMessages();
        if (percent != 50) return;
        // RunModal shows the dialog on this thread, inside the progress handler, and runs the
        // script on a second thread. The handler returns only once the dialog has closed, so the
        // dialog's whole life falls within the write.
        uidriver::RunModal(
            [&] {
                dialogResult = dev_.ZQ_ShowComPropertyDlgWindow(
                    1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
                return static_cast<INT_PTR>(dialogResult);
            },
            [](uidriver::Driver& ui) {
                ui.WaitShown();
                // SendMessage returns after the dialog's thread has handled the text, so the port
                // is in place before OK is clicked.
                SendMessageA(ui.Control(IDC_ZQ_PORT), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("1"));
                ui.Click(IDOK);
            });
    };
    const std::vector<uint8_t> package = makePackage(kLargePackage);
    const long result = writePackage(index, package, window.handle());
    ASSERT_EQ(ZQ_OK, result) << describe(result);
    EXPECT_EQ(ZQ_OK, dialogResult);
    expectCommitted(index, package);
    dev_.FV_DisConnect(index);
    // The new port is in the settings file although the write and the commit went through on the
    // connection opened with the old one: saving reaches the file, not the open link.
    EXPECT_EQ("1", termsim_fixture::readCommSetting(settingsFile_, "Port"));
}

// A disconnect from inside the write takes effect once the write is over.
TEST_F(ProgressTest, DisconnectDuringTheWriteClosesAfterIt) {
    startTermsim();
    const long index = openConnection();
    ProgressWindow window;
    window.onProgress = [&](int percent) {
        // The call returns to the handler with the write unfinished; the checks below show that
        // the write still succeeds and the connection is closed afterwards.
        if (percent == 40) dev_.FV_DisConnect(index);
    };
    const long result = writePackage(index, makePackage(kLargePackage), window.handle());
    EXPECT_EQ(ZQ_OK, result) << describe(result);
    // The index is already closed here, so the test needs no disconnect of its own, and the
    // package stays uncommitted.
    EXPECT_EQ(ZQ_ERR_NOT_OPEN, command(index, CMD_WAVE_WRITE_END));
    // Exactly one disconnect request reached the terminal, so the postponed close was neither lost
    // nor sent twice.
    EXPECT_EQ(1u, requests("disconnect").size());
}

}  // namespace
}  // namespace zqtest
