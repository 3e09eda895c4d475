/*
 * Drives another thread's windows by enumerating them, reading them through timed messages and
 * posting input and commands to them. Steps look up the main dialog through MainDialog, which
 * caches its handle in m_mainDialog; the searches for owned dialogs compare owners with that
 * handle, so it must be set first. WaitUntil is the shared polling loop, and a step that cannot
 * finish ends in Fail, which throws DriverFailure. Clicks, keys and close requests are posted and
 * return before they are handled, so a script has to wait for their effect. Post and Call go
 * through the invoker window instead and need one.
 */
#include "ui_driver.h"

#include "invoker.h"

#include <atomic>
#include <memory>
#include <string>
#include <utility>

namespace uidriver {

namespace {

constexpr DWORD kPollMs = 20;
constexpr int kMessageBoxTextId = 0xFFFF;
constexpr int kFileNameComboId = 0x47C;

bool IsDialog(HWND window) { return WindowClass(window) == "#32770"; }

BOOL CALLBACK CollectWindow(HWND window, LPARAM param) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
}

std::vector<int> VisibleButtonIds(HWND dialog) {
    std::vector<HWND> children;
    EnumChildWindows(dialog, CollectWindow, reinterpret_cast<LPARAM>(&children));
    std::vector<int> ids;
    for (HWND child : children) {
        if (WindowClass(child) == "Button" && IsWindowVisible(child)) {
            ids.push_back(GetDlgCtrlID(child));
        }
    }
    return ids;
}

bool IsMessageBox(HWND window) { return GetDlgItem(window, kMessageBoxTextId) != nullptr; }

bool IsOpenFileDialog(HWND window) { return GetDlgItem(window, kFileNameComboId) != nullptr; }

// Builds the lParam of a key message: repeat count 1, scan code from bit 16, bit 29 for Alt, bits
// 30 and 31 for a release. Escape has scan code 1, so its press gives 0x00010001 and its release
// 0xC0010001.
LPARAM KeyParam(UINT virtualKey, bool up, bool alt) {
    const UINT scanCode = MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC);
    LPARAM param = 1 | (static_cast<LPARAM>(scanCode) << 16);
    if (alt) param |= 1 << 29;
    if (up) param |= static_cast<LPARAM>(0xC0000000u);
    return param;
}

}  // namespace

Driver::Driver(DWORD uiThreadId, DWORD timeoutMs)
    : m_threadId(uiThreadId), m_timeoutMs(timeoutMs) {}

Driver::Driver(DWORD uiThreadId, HWND invoker, DWORD timeoutMs)
    : m_threadId(uiThreadId), m_invoker(invoker), m_timeoutMs(timeoutMs) {}

// The posted message owns the heap function. InvokerProc frees it after the run, RunModal frees it
// if it is still queued at the end, and a failed post frees it here before Fail throws.
void Driver::Post(std::function<void()> action) {
    if (m_invoker == nullptr) Fail("actions on the dialog's thread need RunModal");
    auto* posted = new std::function<void()>(std::move(action));
    if (!PostMessageA(m_invoker, kInvokeMessage, 0, reinterpret_cast<LPARAM>(posted))) {
        delete posted;
        Fail("could not post an action to the dialog's thread");
    }
}

void Driver::Call(std::function<void()> action) {
    // Shared with the posted function, because a time-out unwinds Call while the action may still
    // be queued; a flag on this stack would then be written after it is gone.
    auto done = std::make_shared<std::atomic<bool>>(false);
    Post([action = std::move(action), done] {
        action();
        *done = true;
    });
    WaitUntil([&] { return done->load(); }, "an action on the dialog's thread to return");
}

void Driver::Fail(const std::string& message) const { throw DriverFailure{message}; }

// Tests the condition before the clock, so one that already holds succeeds even with a time-out of
// 0. The sleep between polls means a failure can come a little after the deadline.
void Driver::WaitUntil(const std::function<bool()>& condition, const std::string& what) {
    const ULONGLONG deadline = GetTickCount64() + m_timeoutMs;
    while (!condition()) {
        if (GetTickCount64() > deadline) {
            Fail("timed out after " + std::to_string(m_timeoutMs) + " ms waiting for " + what);
        }
        Sleep(kPollMs);
    }
}

std::vector<HWND> Driver::ThreadDialogs() const {
    std::vector<HWND> windows;
    EnumThreadWindows(m_threadId, CollectWindow, reinterpret_cast<LPARAM>(&windows));
    std::vector<HWND> dialogs;
    for (HWND window : windows) {
        if (IsDialog(window)) dialogs.push_back(window);
    }
    return dialogs;
}

// Hidden dialogs count too, so the handle can be had before the dialog is shown. Null means that
// no unowned dialog exists yet.
HWND Driver::FindMainDialog() const {
    for (HWND dialog : ThreadDialogs()) {
        if (GetWindow(dialog, GW_OWNER) == nullptr) return dialog;
    }
    return nullptr;
}

// Keeps the first handle found for the driver's whole life. WaitGone depends on this: a fresh
// search after the close would wait for a dialog to appear rather than see the old one destroyed.
HWND Driver::MainDialog() {
    if (m_mainDialog != nullptr) return m_mainDialog;
    WaitUntil([&] { return (m_mainDialog = FindMainDialog()) != nullptr; },
              "the main dialog to be created");
    return m_mainDialog;
}

HWND Driver::WaitShown() {
    HWND dialog = MainDialog();
    WaitUntil([&] { return IsWindowVisible(dialog) != FALSE; }, "the main dialog to be shown");
    return dialog;
}

void Driver::WaitGone() {
    HWND dialog = MainDialog();
    WaitUntil([&] { return !IsWindow(dialog); }, "the main dialog to close");
}

HWND Driver::Control(int id) {
    HWND control = GetDlgItem(MainDialog(), id);
    if (control == nullptr) Fail("the main dialog has no control " + std::to_string(id));
    return control;
}

std::string Driver::Text(int id) { return WindowText(Control(id), m_timeoutMs); }

bool Driver::IsEnabled(int id) { return IsWindowEnabled(Control(id)) != FALSE; }

bool Driver::IsVisible(int id) { return IsWindowVisible(Control(id)) != FALSE; }

bool Driver::IsChecked(int id) {
    DWORD_PTR state = 0;
    SendMessageTimeoutA(Control(id), BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, m_timeoutMs, &state);
    return state == BST_CHECKED;
}

std::string Driver::Caption() { return WindowText(MainDialog(), m_timeoutMs); }

void Driver::Click(int id) {
    HWND control = Control(id);
    HWND dialog = MainDialog();
    // The message is posted straight to the control, so the dialog's state has to be checked here;
    // an open modal box leaves its owner disabled.
    if (!IsWindowVisible(dialog) || !IsWindowEnabled(dialog)) {
        Fail("cannot click control " + std::to_string(id) + ": the main dialog is " +
             DescribeWindow(dialog));
    }
    if (!IsWindowVisible(control) || !IsWindowEnabled(control)) {
        Fail("cannot click control " + std::to_string(id) + ": it is " + DescribeWindow(control));
    }
    // Posted, so that a handler that opens a modal box does not hold the driver.
    PostMessageA(control, BM_CLICK, 0, 0);
}

void Driver::FocusControl(int id) {
    HWND control = Control(id);
    PostMessageA(MainDialog(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    WaitUntil(
        [&] {
            GUITHREADINFO info = {};
            info.cbSize = sizeof info;
            return GetGUIThreadInfo(m_threadId, &info) && info.hwndFocus == control;
        },
        "the focus to reach control " + std::to_string(id));
}

void Driver::PressKey(UINT virtualKey, bool alt) {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    HWND target = GetGUIThreadInfo(m_threadId, &info) ? info.hwndFocus : nullptr;
    if (target == nullptr) target = MainDialog();
    const UINT down = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    const UINT up = alt ? WM_SYSKEYUP : WM_KEYUP;
    PostMessageA(target, down, virtualKey, KeyParam(virtualKey, false, alt));
    PostMessageA(target, up, virtualKey, KeyParam(virtualKey, true, alt));
}

void Driver::Close() { PostMessageA(MainDialog(), WM_SYSCOMMAND, SC_CLOSE, 0); }

void Driver::SysCommand(WPARAM command) { PostMessageA(MainDialog(), WM_SYSCOMMAND, command, 0); }

// Compares owners with m_mainDialog without looking it up, so callers run MainDialog() first.
// While the field is null, an unowned dialog would match, the main dialog itself included.
HWND Driver::FindOwnedDialog(const std::function<bool(HWND)>& match) const {
    for (HWND dialog : ThreadDialogs()) {
        if (GetWindow(dialog, GW_OWNER) == m_mainDialog && IsWindowVisible(dialog) &&
            match(dialog)) {
            return dialog;
        }
    }
    return nullptr;
}

HWND Driver::WaitForOwnedDialog(const std::function<bool(HWND)>& match, const std::string& what) {
    MainDialog();
    HWND dialog = nullptr;
    WaitUntil([&] { return (dialog = FindOwnedDialog(match)) != nullptr; },
              what + " owned by the main dialog");
    return dialog;
}

bool Driver::MessageBoxOpen() {
    MainDialog();
    return FindOwnedDialog(IsMessageBox) != nullptr;
}

MessageBoxInfo Driver::WaitForMessageBox() {
    HWND box = WaitForOwnedDialog(IsMessageBox, "a message box");
    MessageBoxInfo info;
    info.window = box;
    info.caption = WindowText(box, m_timeoutMs);
    info.text = WindowText(GetDlgItem(box, kMessageBoxTextId), m_timeoutMs);
    info.buttonIds = VisibleButtonIds(box);
    return info;
}

MessageBoxInfo Driver::AnswerMessageBox() {
    MessageBoxInfo info = WaitForMessageBox();
    PressDialogButton(info.window, IDOK);
    return info;
}

void Driver::PressDialogButton(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); },
              "button " + std::to_string(id) + " to close " + DescribeWindow(dialog));
}

HWND Driver::WaitForOpenFileDialog() {
    return WaitForOwnedDialog(IsOpenFileDialog, "the open-file dialog");
}

void Driver::AnswerOpenFile(const std::string& windowsPath) {
    HWND dialog = WaitForOpenFileDialog();
    HWND nameField = FindDescendant(GetDlgItem(dialog, kFileNameComboId), "Edit");
    if (nameField == nullptr) Fail("the open-file dialog has no file name field");
    // A length of -1 makes the conversion include the terminating null, so size counts it: a.wav
    // gives 6.
    const int size = MultiByteToWideChar(CP_UTF8, 0, windowsPath.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, windowsPath.c_str(), -1, &wide[0], size);
    DWORD_PTR ignored = 0;
    // Sent, not posted, so the name is in the field before the OK command is queued. The wide form
    // is used so that this side does not narrow the path to the system code page.
    SendMessageTimeoutW(nameField, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()),
                        SMTO_ABORTIFHUNG, m_timeoutMs, &ignored);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    // A loop of its own instead of WaitUntil, because the failure text is worked out at the
    // time-out: it quotes a dialog owned by the open-file dialog, such as one rejecting the path.
    const ULONGLONG deadline = GetTickCount64() + m_timeoutMs;
    while (IsWindow(dialog) && IsWindowVisible(dialog)) {
        if (GetTickCount64() > deadline) {
            HWND complaint = nullptr;
            for (HWND other : ThreadDialogs()) {
                if (GetWindow(other, GW_OWNER) == dialog) complaint = other;
            }
            Fail("the open-file dialog did not accept \"" + windowsPath + "\"" +
                 (complaint ? "; it says: " + WindowText(GetDlgItem(complaint, kMessageBoxTextId))
                            : std::string()));
        }
        Sleep(kPollMs);
    }
}

void Driver::CancelOpenFile() { PressDialogButton(WaitForOpenFileDialog(), IDCANCEL); }

HWND Driver::WaitForOtherDialog(const std::string& what, const std::function<bool(HWND)>& match) {
    HWND main = MainDialog();
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (HWND dialog : ThreadDialogs()) {
                if (dialog != main && IsWindowVisible(dialog) && (!match || match(dialog))) {
                    found = dialog;
                    return true;
                }
            }
            return false;
        },
        what);
    return found;
}

// Uses FindMainDialog rather than MainDialog, which could time out and throw; RunModal calls this
// inside its catch block on the driver thread, where a further exception would end the process.
// With no main dialog it returns at once.
void Driver::ForceEnd() {
    HWND main = m_mainDialog != nullptr ? m_mainDialog : FindMainDialog();
    const ULONGLONG deadline = GetTickCount64() + m_timeoutMs;
    while (main != nullptr && IsWindow(main) && GetTickCount64() < deadline) {
        // The most recently opened nested dialog first, then the main one.
        HWND target = main;
        for (HWND dialog : ThreadDialogs()) {
            if (dialog != main && IsWindowVisible(dialog)) target = dialog;
        }
        // One window is cancelled in a pass. With a message box over the main dialog, the first
        // pass cancels the box and a pass 100 ms or more later reaches the main dialog.
        PostMessageA(target, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        Sleep(kPollMs * 5);
    }
}

}  // namespace uidriver
