// The library's communication settings dialog on the real dialog under Wine:
// what it shows, what OK saves, what Cancel leaves, what it refuses.
#include <cstdlib>
#include <functional>
#include <string>

#include "comm_settings.h"
#include "settings_dialog_ids.h"
#include "settings_dialog_run.h"
#include "test_support.h"
#include "ui_driver.h"

namespace zqtest {
namespace {

using termsim_fixture::readCommSetting;
using termsim_fixture::readSettingsFile;

// What the dialog's controls hold, or are to hold. `link` is the control id of the checked radio
// button; the rest stay text, so that input such as "" or "70000" can be entered as an operator
// would type it.
struct Fields {
    int link;
    std::string host, port, comPort, baudRate;
};

// Differs from the defaults in every field (serial for TCP, 9000 for 7420, 5 for 1, 57600 for
// 115200), so a default left in place can't pass for a saved value.
const Fields kValid = {IDC_ZQ_LINK_SERIAL, "terminal-7.example", "9000", "5", "57600"};

// SendMessage returns only after the dialog's thread has handled the message, so the pointer into
// `text` stays valid for as long as it is used. The new text replaces all that the control held.
void setText(uidriver::Driver& ui, int control, const std::string& text) {
    SendMessageA(ui.Control(control), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void enter(uidriver::Driver& ui, const Fields& fields) {
    // BM_SETCHECK, unlike a click, doesn't clear the other radio button of the group, so both are
    // set here; otherwise two could end up checked.
    for (int button : {IDC_ZQ_LINK_TCP, IDC_ZQ_LINK_SERIAL}) {
        SendMessageA(ui.Control(button), BM_SETCHECK,
                     button == fields.link ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    setText(ui, IDC_ZQ_HOST, fields.host);
    setText(ui, IDC_ZQ_PORT, fields.port);
    setText(ui, IDC_ZQ_COM_PORT, fields.comPort);
    setText(ui, IDC_ZQ_BAUD_RATE, fields.baudRate);
}

// Reads the controls back in the order of the members of Fields. The link counts as TCP whenever
// the serial button isn't checked.
Fields shown(uidriver::Driver& ui) {
    return {ui.IsChecked(IDC_ZQ_LINK_SERIAL) ? IDC_ZQ_LINK_SERIAL : IDC_ZQ_LINK_TCP,
            ui.Text(IDC_ZQ_HOST), ui.Text(IDC_ZQ_PORT), ui.Text(IDC_ZQ_COM_PORT),
            ui.Text(IDC_ZQ_BAUD_RATE)};
}

// Only the settings file of DeviceTest; no termsim.
class SettingsDialogTest : public DeviceTest {};

TEST_F(SettingsDialogTest, ShowsTheDefaultsAndCancelWritesNothing) {
    Fields seen = {};
    const long result = runDialog(dev_, [&seen](uidriver::Driver& ui) {
        seen = shown(ui);
        ui.Click(IDCANCEL);
    });
    EXPECT_EQ(0, result);
    EXPECT_EQ(IDC_ZQ_LINK_TCP, seen.link);
    EXPECT_EQ("127.0.0.1", seen.host);
    EXPECT_EQ("7420", seen.port);
    EXPECT_EQ("1", seen.comPort);
    EXPECT_EQ("115200", seen.baudRate);
    // The fixture removed the file before the test, so any text found here would have been written
    // during it.
    EXPECT_EQ("", readSettingsFile(settingsFile_)) << "Cancel creates no file";
}

TEST_F(SettingsDialogTest, OkSavesEveryCommKeyAndKeepsTheTrace) {
    // `enter` has no field for the trace, so this key has to come through OK unchanged; it would
    // be lost if saving replaced the whole section.
    termsim_fixture::writeTraceSetting(settingsFile_, "C:\\zq-trace.txt");
    const long result = runDialog(dev_, [](uidriver::Driver& ui) {
        enter(ui, kValid);
        ui.Click(IDOK);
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
    // The serial values go in first and the TCP ones second, so that TCP is the link shown while
    // COM 3 and 9600 are still in the file. The dialog has to show those two as well, although the
    // chosen link doesn't use them.
    termsim_fixture::writeSerialSettings(settingsFile_, 3, 9600);
    termsim_fixture::writeTcpSettings(settingsFile_, 7777);
    const std::string before = readSettingsFile(settingsFile_);
    Fields seen = {};
    const long result = runDialog(dev_, [&seen](uidriver::Driver& ui) {
        seen = shown(ui);
        // Without these edits the file would stay the same even if Cancel saved the fields.
        enter(ui, kValid);
        ui.Click(IDCANCEL);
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
    // Port 7777 is in none of the cases below, so saving any of them would change the file's text.
    termsim_fixture::writeTcpSettings(settingsFile_, 7777);
    const std::string before = readSettingsFile(settingsFile_);
    struct Case {
        const char* what;
        Fields fields;
        const char* messagePart;
    };
    // Each case picks the link its bad field belongs to and keeps the other fields valid, so the
    // message can only be about that field. The message parts are English, so the dialog has to
    // come up in English.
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
    // What the script saw in one case, checked once the dialog has ended. The defaults mark a case
    // that the script never reached.
    struct Seen {
        std::string message;
        bool boxShown = false;
        bool stayedOpen = false;
        std::string file;
    };
    std::vector<Seen> seen(std::size(cases));
    bool savedAtLast = false;
    const long result = runDialog(dev_, [&](uidriver::Driver& ui) {
        // Taken once, so that `stayedOpen` speaks of this very window and not of one opened in its
        // place.
        HWND dialog = ui.MainDialog();
        for (size_t i = 0; i < std::size(cases); ++i) {
            enter(ui, cases[i].fields);
            ui.Click(IDOK);
            // Fails the run when no box comes; boxShown then stays false.
            const uidriver::MessageBoxInfo box = ui.AnswerMessageBox();
            seen[i].boxShown = true;
            seen[i].message = box.text;
            seen[i].stayedOpen = IsWindow(dialog) && IsWindowVisible(dialog);
            // Has to be read inside the loop: the valid OK at the end rewrites the file.
            seen[i].file = readSettingsFile(settingsFile_);
        }
        // The same dialog, after nine refusals, must still accept valid values and close.
        enter(ui, kValid);
        ui.Click(IDOK);
        ui.WaitGone();
        savedAtLast = true;
    });
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        // Stops at the first case without a box, as the other members then hold nothing but
        // defaults.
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

// Run once per user language (ctest sets TAVROLIN_EXPECTED_VARIANT and the
// language): the resource loader picks the dialog and its messages in it.
TEST_F(SettingsDialogTest, SpeaksTheUserLanguage) {
    const char* expected = std::getenv("TAVROLIN_EXPECTED_VARIANT");
    // Has to stop the test here, because building a std::string from a null pointer is undefined.
    ASSERT_NE(expected, nullptr) << "run through ctest, which names the expected variant";
    const bool chinese = std::string(expected) == "zh";
    std::string caption, cancel;
    uidriver::MessageBoxInfo box;
    runDialog(dev_, [&](uidriver::Driver& ui) {
        caption = ui.Caption();
        cancel = ui.Text(IDCANCEL);
        // Port 0 is the one invalid value, entered to bring up a message box in the user's
        // language.
        enter(ui, {IDC_ZQ_LINK_TCP, "127.0.0.1", "0", "1", "115200"});
        ui.Click(IDOK);
        box = ui.AnswerMessageBox();
        // The refused OK left the dialog open, so the script still has to end it, or the modal run
        // would not return.
        ui.Click(IDCANCEL);
    });
    EXPECT_EQ(caption, chinese ? "通信设置" : "Communication Settings");
    EXPECT_EQ(cancel, chinese ? "取消" : "Cancel");
    EXPECT_EQ(box.caption, caption);
    EXPECT_EQ(box.text, chinese ? "端口必须是 1 到 65535 之间的数字。"
                                : "The port must be a number from 1 to 65535.");
}

}  // namespace
}  // namespace zqtest
