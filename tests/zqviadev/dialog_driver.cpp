/*
 * Finds, fills in and closes dialogs by window handle, from a thread other than the one running
 * them. Both wait functions poll the windows of one thread through a shared filter, which stops at
 * the first visible dialog that has the wanted owner and control. The handle found then goes to
 * the functions that read or set controls, press buttons and wait for the window to go. Text and
 * check marks are sent and take effect before the call returns, while button presses are only
 * posted.
 */
#include "dialog_driver.h"

#include "settings_dialog_ids.h"

namespace zqtest {
namespace {

constexpr DWORD kPollMs = 20;
constexpr int kMessageBoxTextId = 0xFFFF;

struct Search {
    HWND owner;
    int control;  // a control the window must have; 0: any
    HWND found;
};

bool isDialog(HWND window) {
    // Holds 15 characters; a longer class name is cut short and still differs from "#32770".
    char className[16] = "";
    GetClassNameA(window, className, sizeof(className));
    return lstrcmpA(className, "#32770") == 0 && IsWindowVisible(window);
}

BOOL CALLBACK matchWindow(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    if (!isDialog(window)) return TRUE;
    if (search->owner && GetWindow(window, GW_OWNER) != search->owner) return TRUE;
    if (search->control && !GetDlgItem(window, search->control)) return TRUE;
    search->found = window;
    return FALSE;
}

template <typename Find>
HWND pollFor(Find find, unsigned timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        // The search comes before the deadline check, so a time-out of 0 still looks once.
        if (HWND found = find()) return found;
        if (GetTickCount64() >= deadline) return nullptr;
        Sleep(kPollMs);
    }
}

}  // namespace

HWND waitForSettingsDialog(DWORD threadId, unsigned timeoutMs) {
    return pollFor(
        [threadId] {
            Search search = {nullptr, IDC_ZQ_HOST, nullptr};
            EnumThreadWindows(threadId, matchWindow, reinterpret_cast<LPARAM>(&search));
            return search.found;
        },
        timeoutMs);
}

HWND waitForMessageBox(HWND owner, unsigned timeoutMs) {
    const DWORD threadId = GetWindowThreadProcessId(owner, nullptr);
    return pollFor(
        [owner, threadId] {
            Search search = {owner, kMessageBoxTextId, nullptr};
            EnumThreadWindows(threadId, matchWindow, reinterpret_cast<LPARAM>(&search));
            return search.found;
        },
        timeoutMs);
}

std::string messageBoxText(HWND box) { return controlText(box, kMessageBoxTextId); }

void setControlText(HWND dialog, int control, const std::string& text) {
    SendMessageA(GetDlgItem(dialog, control), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(text.c_str()));
}

std::string controlText(HWND dialog, int control) {
    char text[512] = "";
    SendMessageA(GetDlgItem(dialog, control), WM_GETTEXT, sizeof(text),
                 reinterpret_cast<LPARAM>(text));
    return text;
}

void chooseLink(HWND dialog, int radioButton) {
    for (int button : {IDC_ZQ_LINK_TCP, IDC_ZQ_LINK_SERIAL}) {
        // BM_SETCHECK leaves the other radio button of a group alone, so both are set explicitly.
        SendMessageA(GetDlgItem(dialog, button), BM_SETCHECK,
                     button == radioButton ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

void pressButton(HWND window, int button) {
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, button)));
}

bool waitUntilGone(HWND window, unsigned timeoutMs) {
    // The handle itself serves as the non-null "found" value, so a null `window` gives false after
    // the full time-out.
    return pollFor([window] { return IsWindow(window) ? nullptr : window; }, timeoutMs) != nullptr;
}

}  // namespace zqtest
