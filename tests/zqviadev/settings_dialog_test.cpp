// The library's communication settings dialog on the real dialog under Wine:
// what it shows, what OK saves, what Cancel leaves, what it refuses.
#include <thread>

#include "comm_settings.h"
#include "dialog_driver.h"
#include "settings_dialog_ids.h"
#include "test_support.h"

namespace zqtest {
namespace {

using termsim_fixture::readCommSetting;
using termsim_fixture::readSettingsFile;

struct Fields {
    int link;
    std::string host, port, comPort, baudRate;
};

const Fields kValid = {IDC_ZQ_LINK_SERIAL, "terminal-7.example", "9000", "5", "57600"};

void enter(HWND dialog, const Fields& fields) {
    chooseLink(dialog, fields.link);
    setControlText(dialog, IDC_ZQ_HOST, fields.host);
    setControlText(dialog, IDC_ZQ_PORT, fields.port);
    setControlText(dialog, IDC_ZQ_COM_PORT, fields.comPort);
    setControlText(dialog, IDC_ZQ_BAUD_RATE, fields.baudRate);
}

Fields shown(HWND dialog) {
    const bool serial =
        SendMessageA(GetDlgItem(dialog, IDC_ZQ_LINK_SERIAL), BM_GETCHECK, 0, 0) == BST_CHECKED;
    return {serial ? IDC_ZQ_LINK_SERIAL : IDC_ZQ_LINK_TCP, controlText(dialog, IDC_ZQ_HOST),
            controlText(dialog, IDC_ZQ_PORT), controlText(dialog, IDC_ZQ_COM_PORT),
            controlText(dialog, IDC_ZQ_BAUD_RATE)};
}

// Runs the dialog on this thread while `operate` plays the operator on another.
// `operate` returns with the dialog closed, or the dialog is cancelled for it.
template <typename Operate>
long runDialog(CZQViaDev& dev, Operate operate) {
    const DWORD threadId = GetCurrentThreadId();
    std::thread operatorThread([threadId, operate] {
        HWND dialog = waitForSettingsDialog(threadId);
        if (!dialog) return;
        operate(dialog);
        if (IsWindow(dialog)) pressButton(dialog, IDCANCEL);
    });
    const long result = dev.ZQ_ShowComPropertyDlgWindow(1, nullptr, nullptr, nullptr, nullptr,
                                                        nullptr, nullptr, nullptr, nullptr);
    operatorThread.join();
    return result;
}

class SettingsDialogTest : public ::testing::Test {
protected:
    SettingsDialogTest() : settingsFile_(testSettingsFile()), dev_(settingsFile_.c_str()) {
        termsim_fixture::removeSettingsFile(settingsFile_);
    }
    ~SettingsDialogTest() override { termsim_fixture::removeSettingsFile(settingsFile_); }

    const std::string settingsFile_;
    CZQViaDev dev_;
};

TEST_F(SettingsDialogTest, ShowsTheDefaultsAndCancelWritesNothing) {
    Fields seen = {};
    const long result = runDialog(dev_, [&seen](HWND dialog) {
        seen = shown(dialog);
        pressButton(dialog, IDCANCEL);
        waitUntilGone(dialog);
    });
    EXPECT_EQ(0, result);
    EXPECT_EQ(IDC_ZQ_LINK_TCP, seen.link);
    EXPECT_EQ("127.0.0.1", seen.host);
    EXPECT_EQ("7420", seen.port);
    EXPECT_EQ("1", seen.comPort);
    EXPECT_EQ("115200", seen.baudRate);
    EXPECT_EQ("", readSettingsFile(settingsFile_)) << "Cancel creates no file";
}

TEST_F(SettingsDialogTest, OkSavesEveryCommKeyAndKeepsTheTrace) {
    termsim_fixture::writeTraceSetting(settingsFile_, "C:\\zq-trace.txt");
    const long result = runDialog(dev_, [](HWND dialog) {
        enter(dialog, kValid);
        pressButton(dialog, IDOK);
        waitUntilGone(dialog);
    });
    EXPECT_EQ(ZQ_OK, result);
    const std::pair<const char*, std::string> expected[] = {
        {"Link", "serial"}, {"Host", kValid.host},         {"Port", kValid.port},
        {"ComPort", "5"},   {"BaudRate", kValid.baudRate}, {"Trace", "C:\\zq-trace.txt"},
    };
    for (const auto& [key, value] : expected) {
        EXPECT_EQ(value, readCommSetting(settingsFile_, key)) << key;
    }
}

TEST_F(SettingsDialogTest, ShowsTheSavedSettingsAndCancelLeavesTheFileAsItWas) {
    termsim_fixture::writeSerialSettings(settingsFile_, 3, 9600);
    termsim_fixture::writeTcpSettings(settingsFile_, 7777);
    const std::string before = readSettingsFile(settingsFile_);
    Fields seen = {};
    const long result = runDialog(dev_, [&seen](HWND dialog) {
        seen = shown(dialog);
        enter(dialog, kValid);
        pressButton(dialog, IDCANCEL);
        waitUntilGone(dialog);
    });
    EXPECT_EQ(0, result);
    EXPECT_EQ(IDC_ZQ_LINK_TCP, seen.link);
    EXPECT_EQ("7777", seen.port);
    EXPECT_EQ("3", seen.comPort);
    EXPECT_EQ("9600", seen.baudRate);
    EXPECT_EQ(before, readSettingsFile(settingsFile_));
}

// Each invalid field brings a message box naming it; the dialog stays open
// and the file is untouched until the values are right.
TEST_F(SettingsDialogTest, InvalidValuesAreRefusedAndTheDialogStaysOpen) {
    termsim_fixture::writeTcpSettings(settingsFile_, 7777);
    const std::string before = readSettingsFile(settingsFile_);
    struct Case {
        const char* what;
        Fields fields;
        const char* messagePart;
    };
    const Case cases[] = {
        {"port above 65535", {IDC_ZQ_LINK_TCP, "127.0.0.1", "70000", "1", "115200"}, "The port"},
        {"port 0", {IDC_ZQ_LINK_TCP, "127.0.0.1", "0", "1", "115200"}, "The port"},
        {"empty port", {IDC_ZQ_LINK_TCP, "127.0.0.1", "", "1", "115200"}, "The port"},
        {"empty host", {IDC_ZQ_LINK_TCP, "", "7420", "1", "115200"}, "host"},
        {"host with a space", {IDC_ZQ_LINK_TCP, "bad host", "7420", "1", "115200"}, "host"},
        {"host with an empty label", {IDC_ZQ_LINK_TCP, "a..b", "7420", "1", "115200"}, "host"},
        {"COM 0", {IDC_ZQ_LINK_SERIAL, "127.0.0.1", "7420", "0", "115200"}, "COM port"},
        {"COM 257", {IDC_ZQ_LINK_SERIAL, "127.0.0.1", "7420", "257", "115200"}, "COM port"},
        {"unlisted baud rate", {IDC_ZQ_LINK_SERIAL, "127.0.0.1", "7420", "1", "12345"}, "baud"},
    };
    struct Seen {
        std::string message;
        bool boxShown = false;
        bool stayedOpen = false;
        std::string file;
    };
    std::vector<Seen> seen(std::size(cases));
    bool savedAtLast = false;
    const long result = runDialog(dev_, [&](HWND dialog) {
        for (size_t i = 0; i < std::size(cases); ++i) {
            enter(dialog, cases[i].fields);
            pressButton(dialog, IDOK);
            HWND box = waitForMessageBox(dialog);
            seen[i].boxShown = box != nullptr;
            if (!box) return;
            seen[i].message = messageBoxText(box);
            pressButton(box, IDOK);
            waitUntilGone(box);
            seen[i].stayedOpen = IsWindow(dialog) && IsWindowVisible(dialog);
            seen[i].file = readSettingsFile(settingsFile_);
        }
        enter(dialog, kValid);
        pressButton(dialog, IDOK);
        savedAtLast = waitUntilGone(dialog);
    });
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        ASSERT_TRUE(seen[i].boxShown) << "no message box";
        EXPECT_NE(std::string::npos, seen[i].message.find(cases[i].messagePart))
            << "message: " << seen[i].message;
        EXPECT_TRUE(seen[i].stayedOpen);
        EXPECT_EQ(before, seen[i].file) << "nothing saved";
    }
    EXPECT_TRUE(savedAtLast);
    EXPECT_EQ(ZQ_OK, result);
    EXPECT_EQ("9000", readCommSetting(settingsFile_, "Port"));
}

}  // namespace
}  // namespace zqtest
