// UI test driver: drives a running dialog from a second thread (or a second
// process) the way an operator would, through the dialog's own windows.
//
// In-process use: RunModal runs the dialog modally on the test thread and a
// script on a driver thread:
//
//   CWaveSettingDlg dialog;
//   const INT_PTR end = uidriver::RunModal([&] { return dialog.DoModal(); },
//                                          [&](uidriver::Driver& ui) {
//       ui.WaitShown();
//       EXPECT_EQ(ui.Text(IDC_STATUS), "Welcome!...");   // read only: thread-safe enough
//       ui.PressKey(VK_ESCAPE);
//   });
//
// Out-of-process use: construct a Driver with the main thread id of the
// started process (PROCESS_INFORMATION::dwThreadId) and call its steps.
//
// Every wait has a time-out. A step that cannot be done (a control missing,
// disabled or hidden when clicked, a box that never comes) throws
// DriverFailure with what was expected and what was seen; RunModal catches it,
// ends the dialog and reports it as a test failure on the test thread. Texts
// are exchanged in UTF-8, whatever the program's code page.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace uidriver {

constexpr DWORD kDefaultTimeoutMs = 10000;

struct DriverFailure {
    std::string message;
};

struct MessageBoxInfo {
    HWND window = nullptr;
    std::string caption;
    std::string text;
    std::vector<int> buttonIds;  // ids of the visible buttons, in window order
};

class Driver {
public:
    // Drives the windows of thread `uiThreadId`, of this process or another.
    explicit Driver(DWORD uiThreadId, DWORD timeoutMs = kDefaultTimeoutMs);
    // `invoker`: a window of the UI thread that runs posted actions (RunModal makes one).
    Driver(DWORD uiThreadId, HWND invoker, DWORD timeoutMs);

    DWORD TimeoutMs() const { return m_timeoutMs; }

    // The main dialog: the first top-level dialog of the thread without an
    // owner. Waits until it exists (it may still be hidden, e.g. while error
    // boxes of its initialisation are up).
    HWND MainDialog();
    // Waits until the main dialog is visible, that is, initialised and shown.
    HWND WaitShown();
    // Waits until the main dialog's window has been destroyed.
    void WaitGone();

    // A control of the main dialog; fails if there is none.
    HWND Control(int id);
    std::string Text(int id);
    bool IsEnabled(int id);
    bool IsVisible(int id);
    bool IsChecked(int id);
    std::string Caption();

    // Clicks a button or check box as the mouse would (the box toggles, the
    // dialog gets BN_CLICKED). Fails if the control, or the dialog under a
    // modal box, is disabled or hidden. Returns without waiting for the handler.
    void Click(int id);
    // Gives the keyboard focus to a control as the dialog manager does
    // (WM_NEXTDLGCTL) and waits until it has it.
    void FocusControl(int id);
    // Presses and releases a key in the window that has the keyboard focus
    // (the main dialog if none); with `alt`, as a system key (Alt+F4).
    void PressKey(UINT virtualKey, bool alt = false);
    // The close request as the title bar's close button sends it.
    void Close();
    void SysCommand(WPARAM command);

    // True while a message box owned by the main dialog is open.
    bool MessageBoxOpen();
    // Waits for a message box owned by the main dialog and reads it; the box stays open.
    MessageBoxInfo WaitForMessageBox();
    // Waits for a message box, reads it, presses OK and waits until it has gone.
    MessageBoxInfo AnswerMessageBox();
    // Presses a button of a nested dialog (IDOK, IDCANCEL...) and waits until it has gone.
    void PressDialogButton(HWND dialog, int id);

    // Waits for the platform's open-file dialog owned by the main dialog.
    HWND WaitForOpenFileDialog();
    // Types `windowsPath` (e.g. "Z:\\tmp\\a.wav") into its name field, presses
    // Open and waits until the dialog has gone (fails if it stays, e.g. on a
    // rejected path).
    void AnswerOpenFile(const std::string& windowsPath);
    void CancelOpenFile();

    // Waits for a visible top-level dialog of the thread other than the main
    // dialog (owned or not) that `match` accepts (any, if `match` is empty).
    HWND WaitForOtherDialog(const std::string& what,
                            const std::function<bool(HWND)>& match = nullptr);

    // Polls `condition` until it holds; fails with `what` on time-out.
    void WaitUntil(const std::function<bool()>& condition, const std::string& what);

    // Runs `action` on the dialog's thread, between two messages of its
    // message loop (only inside RunModal). Post returns at once, so the action
    // may open a modal box that the script then answers; Call waits until the
    // action has returned.
    void Post(std::function<void()> action);
    void Call(std::function<void()> action);

    // Ends the run whatever state it is in: closes nested boxes and dialogs,
    // then cancels the main dialog. Used after failures; never fails itself.
    void ForceEnd();

    [[noreturn]] void Fail(const std::string& message) const;

private:
    HWND FindMainDialog() const;
    HWND FindOwnedDialog(const std::function<bool(HWND)>& match) const;
    // Waits for a visible dialog owned by the main dialog that `match` accepts.
    HWND WaitForOwnedDialog(const std::function<bool(HWND)>& match, const std::string& what);
    std::vector<HWND> ThreadDialogs() const;

    DWORD m_threadId;
    HWND m_invoker = nullptr;
    DWORD m_timeoutMs;
    HWND m_mainDialog = nullptr;
};

// Runs `runModal` (which shows a dialog modally and returns its end code) on
// the calling thread while `script` drives it from a driver thread; the
// driver can run actions on the calling thread (Post, Call). The
// script must end the dialog; if it does not, or fails, the dialog is ended
// and the failure is reported (ADD_FAILURE) on the calling thread.
INT_PTR RunModal(const std::function<INT_PTR()>& runModal,
                 const std::function<void(Driver&)>& script, DWORD timeoutMs = kDefaultTimeoutMs);

// UTF-16 to UTF-8, the form in which the driver hands out texts.
std::string ToUtf8(const std::wstring& text);

// Window helpers, usable on windows of any thread or process.
std::string WindowText(HWND window, DWORD timeoutMs = kDefaultTimeoutMs);
// The text the window itself holds, in UTF-16, read without a message through
// its procedure (as another process's GetWindowTextW reads it). An 8-bit
// procedure would hand WM_GETTEXT back through the system code page.
std::string StoredWindowText(HWND window);

// What an 8-bit window shows of a UTF-8 text: its texts pass through the
// system code page, where characters it lacks become question marks.
std::string AsEightBitWindowShowsIt(const char* utf8);
std::string WindowClass(HWND window);
// The first descendant of `parent` (depth first) with this class, or null.
HWND FindDescendant(HWND parent, const char* className);
std::string DescribeWindow(HWND window);

}  // namespace uidriver
