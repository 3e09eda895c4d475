// The main dialog's behaviour as an operator meets it: the state after
// initialisation, the system menu and About box, the ways the dialog ends,
// the auto-play box, "Select COMM Mode" and the message box.
#include <windows.h>
#include <uxtheme.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_globals.h"
#include "main_dialog_run.h"
#include "slot_controls.h"

namespace {

// The narrow literal is compared byte for byte with what StoredWindowText returns, so its encoding
// counts as much as its characters.
constexpr char kAboutCaption[] = "关于 Tavrolin";

// A first start: no settings file in the Windows directory.
void RemoveSettingsFile() {
    char path[MAX_PATH] = {};
    GetWindowsDirectoryA(path, MAX_PATH);
    lstrcatA(path, "\\Morvandel.ini");
    // The result is ignored on purpose: when no file is there to delete, the state is already the
    // one wanted.
    DeleteFileA(path);
}

// Reads the wide text by position, so Chinese characters survive on a system whose code page lacks
// them. At most 127 characters fit beside the terminator; the zeroed buffer yields an empty string
// if the item cannot be read.
std::wstring MenuText(HMENU menu, int position) {
    wchar_t text[128] = {};
    GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
    return text;
}

// The caption whole on any system: the About box exists only in Chinese.
bool IsAboutBox(HWND window) { return uidriver::StoredWindowText(window) == kAboutCaption; }

// Asks for the focus of the given thread, because GetFocus would answer only for the calling
// thread's own queue. Returns 0 both when the query fails and when nothing has the focus, so
// callers can wait for a nonzero id.
int FocusedId(DWORD threadId) {
    GUITHREADINFO info = {};
    // GetGUIThreadInfo fails unless the size is filled in first.
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(threadId, &info) || info.hwndFocus == nullptr) return 0;
    return GetDlgCtrlID(info.hwndFocus);
}

TEST(MainDialogStart, ShowsEmptyDisabledSlotsAndWelcome) {
    // Comes before the dialog object is made, so that neither its construction nor its
    // initialisation can find remembered values.
    RemoveSettingsFile();
    MainDialogRun run;
    // Run returns only after DoModal has, so the script's last step has to end the dialog. Checks
    // on windows belong inside the script; checks on the dialog object can follow, since
    // MainDialogRun keeps it alive.
    run.Run([&](uidriver::Driver& ui) {
        ui.WaitShown();
        for (const SlotInfo& slot : kSlots) {
            SCOPED_TRACE("path edit " + std::to_string(slot.pathEditId));
            EXPECT_FALSE(ui.IsEnabled(slot.pathEditId));
            EXPECT_EQ(ui.Text(slot.pathEditId), "");
            EXPECT_FALSE(ui.IsEnabled(slot.sizeEditId));
            EXPECT_EQ(ui.Text(slot.sizeEditId), "0");
            EXPECT_TRUE(ui.IsEnabled(slot.browseButtonId));
        }
        EXPECT_FALSE(ui.IsVisible(IDC_PROGRESS));
        EXPECT_EQ(ui.Text(IDC_STATUS), "Welcome!...");
        EXPECT_FALSE(ui.IsChecked(IDC_CHECK_AUTOPLAY));
        EXPECT_TRUE(ui.IsEnabled(IDC_BTN_WRITE));
        EXPECT_TRUE(ui.IsEnabled(IDC_BTN_COMM_MODE));
        ui.PressKey(VK_ESCAPE);
    });
    const CWaveSettingDlg& dialog = *run.dialog;
    for (int valid : dialog.m_slotValid) EXPECT_EQ(valid, 0);
    EXPECT_EQ(dialog.m_autoPlay, 0);
    EXPECT_EQ(g_sendLength, 0);
    EXPECT_STREQ(dialog.m_iniFile, "Morvandel.ini");
}

TEST(MainDialogStart, CarriesTheIconAndAttachesTheProgressBar) {
    MainDialogRun run;
    // The handles are collected while the window exists and compared after Run, when it could no
    // longer answer these messages.
    HICON big = nullptr, small = nullptr, dragged = nullptr;
    bool progressAttached = false;
    run.Run([&](uidriver::Driver& ui) {
        HWND dialog = ui.WaitShown();
        big = reinterpret_cast<HICON>(SendMessageA(dialog, WM_GETICON, ICON_BIG, 0));
        small = reinterpret_cast<HICON>(SendMessageA(dialog, WM_GETICON, ICON_SMALL, 0));
        dragged = reinterpret_cast<HICON>(SendMessageA(dialog, WM_QUERYDRAGICON, 0, 0));
        // Has to be evaluated inside the script: both the control and the wrapper's handle to it
        // are gone once the dialog has ended.
        progressAttached = run.dialog->m_progress.m_hWnd == ui.Control(IDC_PROGRESS);
        ui.PressKey(VK_ESCAPE);
    });
    // The icon exists under the Chinese language only; the loader finds it
    // whatever the user language.
    ASSERT_NE(run.dialog->m_hIcon, nullptr);
    // All three answers must be the one handle the dialog holds. The assertion above keeps null
    // answers from matching a null m_hIcon.
    EXPECT_EQ(big, run.dialog->m_hIcon);
    EXPECT_EQ(small, run.dialog->m_hIcon);
    EXPECT_EQ(dragged, run.dialog->m_hIcon);
    EXPECT_TRUE(progressAttached);
    // Detached when the window went, so the wrapper never names a dead window.
    EXPECT_EQ(run.dialog->m_progress.m_hWnd, nullptr);
}

// The bar draws as Windows draws it for this program, which has no visual
// styles manifest: without a theme, whatever theme the system has.
TEST(MainDialogStart, TheProgressBarDrawsWithoutATheme) {
    MainDialogRun run;
    HTHEME barTheme = nullptr;
    run.Run([&](uidriver::Driver& ui) {
        ui.WaitShown();
        // GetWindowTheme gives the theme handle the control itself has opened, and null when it
        // draws without one.
        barTheme = GetWindowTheme(ui.Control(IDC_PROGRESS));
        ui.PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(barTheme, nullptr);
}

TEST(MainDialogMenu, SystemMenuEndsWithSeparatorAndChineseAboutEntry) {
    MainDialogRun run;
    std::wstring lastText;
    UINT lastId = 0, separatorState = 0;
    run.Run([&](uidriver::Driver& ui) {
        // FALSE asks for the window's own copy of the menu, with the added entries; TRUE would
        // reset it to the standard menu.
        HMENU menu = GetSystemMenu(ui.WaitShown(), FALSE);
        const int count = GetMenuItemCount(menu);
        // Positions count from zero: in a menu of 9 items the About entry is at 8 and the
        // separator at 7.
        lastText = MenuText(menu, count - 1);
        lastId = GetMenuItemID(menu, count - 1);
        separatorState = GetMenuState(menu, static_cast<UINT>(count - 2), MF_BYPOSITION);
        ui.PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(lastText, L"关于 Tavrolin(&A)...");
    EXPECT_EQ(lastId, static_cast<UINT>(IDM_ABOUTBOX));
    // Tested as a mask, because the state can carry other flags beside the separator one.
    EXPECT_TRUE(separatorState & MF_SEPARATOR);
}

class AboutCommandTest : public ::testing::TestWithParam<WPARAM> {};

TEST_P(AboutCommandTest, OpensTheAboutBoxWhichItsOkCloses) {
    MainDialogRun run;
    run.Run([&](uidriver::Driver& ui) {
        HWND dialog = ui.WaitShown();
        ui.SysCommand(GetParam());
        HWND about = ui.WaitForOtherDialog("the About box", IsAboutBox);
        EXPECT_EQ(GetWindow(about, GW_OWNER), dialog);
        EXPECT_FALSE(IsWindowEnabled(dialog)) << "the About box is modal";
        // The id -1 is the usual one for static controls, and the message goes to the first child
        // that has it. The icon must therefore come before any other such control in the template.
        EXPECT_NE(SendDlgItemMessageA(about, -1, STM_GETICON, 0, 0), 0) << "the icon is shown";
        ui.PressDialogButton(about, IDOK);
        // The owner is enabled again only as the modal box ends. An Escape sent earlier could go
        // to the box, or be lost, instead of ending the main dialog.
        ui.WaitUntil([&] { return IsWindowEnabled(dialog) != FALSE; },
                     "the main dialog to be enabled again");
        ui.PressKey(VK_ESCAPE);
    });
    // IDCANCEL comes from the final Escape, which shows that the OK pressed in the About box did
    // not end the main dialog as well.
    EXPECT_EQ(run.endCode, IDCANCEL);
}

// Windows reserves the low four bits of a WM_SYSCOMMAND value, so a handler has to mask them off:
// 0x0017 & 0xFFF0 and 0x001F & 0xFFF0 both give 0x0010. The test names show the values in decimal:
// Command16, Command23 and Command31.
INSTANTIATE_TEST_SUITE_P(LowFourBitsIgnored, AboutCommandTest,
                         ::testing::Values(WPARAM{0x0010}, WPARAM{0x0017}, WPARAM{0x001F}),
                         [](const auto& info) { return "Command" + std::to_string(info.param); });

// Keys and close requests, with the end code each one gives.
struct EndCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and must do
    // all their work through the driver.
    void (*end)(uidriver::Driver& ui);
    INT_PTR endCode;
};

const EndCase kEndCases[] = {
    {"Escape", [](uidriver::Driver& ui) { ui.PressKey(VK_ESCAPE); }, IDCANCEL},
    {"EnterInEnabledPathEdit",
     [](uidriver::Driver& ui) {
         // As after a slot has accepted a file: its path edit is enabled.
         HWND edit = ui.Control(IDC_EDIT_PATH_PASSERROR);
         // Path edits start disabled, and a disabled window cannot take the focus, so this must
         // precede FocusControl.
         ui.Call([edit] { EnableWindow(edit, TRUE); });
         ui.FocusControl(IDC_EDIT_PATH_PASSERROR);
         // Enter in an edit goes to the dialog's default action. With the focus on a push button
         // it would press that button instead.
         ui.PressKey(VK_RETURN);
     },
     IDOK},
    {"CloseButton", [](uidriver::Driver& ui) { ui.Close(); }, IDCANCEL},
    {"AltF4", [](uidriver::Driver& ui) { ui.PressKey(VK_F4, true); }, IDCANCEL},
};

class DialogEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(DialogEndTest, EndsWithItsCode) {
    MainDialogRun run;
    run.Run([&](uidriver::Driver& ui) {
        ui.WaitShown();
        GetParam().end(ui);
    });
    EXPECT_EQ(run.endCode, GetParam().endCode);
}

// Each case's name becomes part of a test name, such as Ways/DialogEndTest.EndsWithItsCode/AltF4,
// so it must be unique in its table and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Ways, DialogEndTest, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MainDialogEnd, EnterRefreshesAutoPlayFromTheBox) {
    MainDialogRun run;
    run.Run([&](uidriver::Driver& ui) {
        ui.WaitShown();
        // Ticked without a click notification: only the final exchange sees it.
        SendMessageA(ui.Control(IDC_CHECK_AUTOPLAY), BM_SETCHECK, BST_CHECKED, 0);
        HWND edit = ui.Control(IDC_EDIT_PATH_BELL);
        ui.Call([edit] { EnableWindow(edit, TRUE); });
        ui.FocusControl(IDC_EDIT_PATH_BELL);
        ui.PressKey(VK_RETURN);
    });
    EXPECT_EQ(run.endCode, IDOK);
    EXPECT_EQ(run.dialog->m_autoPlay, 1);
}

TEST(MainDialogAutoPlay, TickingAndClearingFollowTheBox) {
    MainDialogRun run;
    std::vector<int> seen;
    run.Run([&](uidriver::Driver& ui) {
        ui.WaitShown();
        // The third click shows that the box can be ticked again after clearing, not just toggled
        // once each way.
        for (int expected : {1, 0, 1}) {
            ui.Click(IDC_CHECK_AUTOPLAY);
            ui.WaitUntil([&] { return run.dialog->m_autoPlay == expected; },
                         "m_autoPlay to become " + std::to_string(expected));
            // Read only after the member has its expected value, so each round checks that the box
            // and m_autoPlay agree.
            seen.push_back(ui.IsChecked(IDC_CHECK_AUTOPLAY) ? 1 : 0);
        }
        ui.PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1}));
}

TEST(MainDialogAutoPlay, StartsClearWhateverTheLastRunLeft) {
    // The first run leaves the box ticked; the second would show it if the tick outlived the
    // dialog in a file or a static variable.
    for (int runIndex = 0; runIndex < 2; ++runIndex) {
        MainDialogRun run;
        // Starts as false, so a script that stops before the check fails the test.
        bool clearAtStart = false;
        run.Run([&](uidriver::Driver& ui) {
            ui.WaitShown();
            clearAtStart = !ui.IsChecked(IDC_CHECK_AUTOPLAY);
            ui.Click(IDC_CHECK_AUTOPLAY);
            // Closing before the tick has reached the member would leave the next run nothing to
            // inherit, and the test would prove nothing.
            ui.WaitUntil([&] { return run.dialog->m_autoPlay == 1; }, "the box to be ticked");
            ui.Close();
        });
        EXPECT_TRUE(clearAtStart) << "run " << runIndex;
    }
}

TEST(MainDialogCommMode, ButtonIsDisabledWhileTheLibraryDialogIsOpen) {
    MainDialogRun run;
    bool disabledMeanwhile = false;
    run.Run([&](uidriver::Driver& ui) {
        HWND dialog = ui.WaitShown();
        ui.Click(IDC_BTN_COMM_MODE);
        HWND settings = ui.WaitForOtherDialog("the device library's communication dialog");
        EXPECT_EQ(GetWindow(settings, GW_OWNER), dialog);
        // Must be read before the library's dialog is cancelled, since the button is disabled only
        // while that dialog is open.
        disabledMeanwhile = !ui.IsEnabled(IDC_BTN_COMM_MODE);
        ui.PressDialogButton(settings, IDCANCEL);
        ui.WaitUntil([&] { return ui.IsEnabled(IDC_BTN_COMM_MODE); },
                     "\"Select COMM Mode\" to be enabled again");
        ui.PressKey(VK_ESCAPE);
    });
    EXPECT_TRUE(disabledMeanwhile);
}

// Tab visits the enabled controls in template order; disabled edits are
// skipped, and an enabled path edit takes its place.
struct TabCase {
    const char* name;
    int enabledPathEdit;  // 0: none
    // Control ids, beginning with the one focused at the start and ending with the same one, which
    // proves that Tab wraps round.
    std::vector<int> order;
};

// Without an accepted slot, ten entries mean nine Tab presses, from 1075 back to 1075. Each
// accepted slot adds one stop: 1060 between 1073 and 1075, or 1065 between 1089 and 1078.
const TabCase kTabCases[] = {
    {"NoSlotAccepted", 0, {1075, 1080, 1082, 1084, 1086, 1072, 1089, 1078, 1073, 1075}},
    {"PassErrorAccepted",
     IDC_EDIT_PATH_PASSERROR,
     {1075, 1080, 1082, 1084, 1086, 1072, 1089, 1078, 1073, 1060, 1075}},
    {"BellAccepted",
     IDC_EDIT_PATH_BELL,
     {1075, 1080, 1082, 1084, 1086, 1072, 1089, 1065, 1078, 1073, 1075}},
};

class TabOrderTest : public ::testing::TestWithParam<TabCase> {};

TEST_P(TabOrderTest, TabKeyVisitsControlsInOrder) {
    const TabCase& tabCase = GetParam();
    MainDialogRun run;
    std::vector<int> visited;
    // Taken outside the script, on the thread that calls Run, because FocusedId needs the dialog's
    // thread and not the one the script happens to run on.
    const DWORD uiThread = GetCurrentThreadId();
    run.Run([&](uidriver::Driver& ui) {
        ui.WaitShown();
        if (tabCase.enabledPathEdit != 0) {
            HWND edit = ui.Control(tabCase.enabledPathEdit);
            ui.Call([edit] { EnableWindow(edit, TRUE); });
        }
        // Without this wait the first entry could be recorded as 0, before the dialog has given a
        // control the focus.
        ui.WaitUntil([&] { return FocusedId(uiThread) != 0; }, "a control to have the focus");
        visited.push_back(FocusedId(uiThread));
        while (visited.size() < tabCase.order.size()) {
            const int before = FocusedId(uiThread);
            ui.PressKey(VK_TAB);
            // A key press takes effect only when the dialog handles it. Reading the focus at once
            // could record the same control twice; a Tab that moves nothing fails here, naming the
            // control it stuck on.
            ui.WaitUntil([&] { return FocusedId(uiThread) != before; },
                         "Tab to move the focus from " + std::to_string(before));
            visited.push_back(FocusedId(uiThread));
        }
        ui.PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(visited, tabCase.order);
}

INSTANTIATE_TEST_SUITE_P(Slots, TabOrderTest, ::testing::ValuesIn(kTabCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ShowMessage: the string-table text, one OK button, the program's name as caption.
struct MessageCase {
    const char* name;
    UINT id;
    const char* text;
};

// The last case uses an id without a string: the box must still appear, with an empty text.
const MessageCase kMessageCases[] = {
    {"FileLengthError", IDS_FILE_LENGTH_ERROR, "File length get error!"},
    {"OpenCommError", IDS_OPEN_COMM_ERROR, "Open comm error!"},
    {"MissingString", 108, ""},
};

class ShowMessageTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(ShowMessageTest, ShowsTheStringCaptionedWithTheProgramName) {
    MainDialogRun run;
    uidriver::MessageBoxInfo box;
    run.Run([&](uidriver::Driver& ui) {
        ui.WaitShown();
        CWaveSettingDlg* dialog = run.dialog.get();
        const UINT id = GetParam().id;
        // ShowMessage does not return until its box is answered, so it is posted and the script
        // goes on to answer it. The lambda copies the pointer and the id because it may run after
        // this statement has finished.
        ui.Post([dialog, id] { dialog->ShowMessage(id); });
        box = ui.AnswerMessageBox();
        ui.PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(box.text, GetParam().text);
    // The caption follows the running executable, here the test program; the started program
    // itself shows "Tavrolin".
    EXPECT_EQ(box.caption, "app_ui_test");
    EXPECT_EQ(box.buttonIds, std::vector<int>{IDOK});
}

INSTANTIATE_TEST_SUITE_P(Strings, ShowMessageTest, ::testing::ValuesIn(kMessageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MainDialogWindowProc, ProgressMessageIsTakenAheadOfTheTable) {
    MainDialogRun run;
    // Starts at 0, so a send that times out cannot pass for the expected answer of 1.
    DWORD_PTR result = 0;
    run.Run([&](uidriver::Driver& ui) {
        HWND dialog = ui.WaitShown();
        // Sent with a time limit, so that a dialog that hangs on the message fails the test
        // instead of blocking it.
        SendMessageTimeoutA(dialog, WM_WAVE_PROGRESS, 0, 0, SMTO_ABORTIFHUNG, ui.TimeoutMs(),
                            &result);
        ui.PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(result, 1u);
}

}  // namespace
