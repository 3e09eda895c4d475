#include "driver.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace tavdrive {
namespace {

// Controls that only the main dialog has: the "Write" button and the auto-play box.
constexpr int kWriteButtonId = 1072;
constexpr int kAutoPlayId = 1089;
// Message boxes show their text in a static with this id.
constexpr int kMessageBoxTextId = 0xFFFF;
constexpr int kPollMs = 50;

std::string ToUtf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], size, nullptr, nullptr);
    return out;
}

std::string WindowText(HWND window) {
    wchar_t buffer[1024] = {};
    SendMessageW(window, WM_GETTEXT, sizeof buffer / sizeof buffer[0], (LPARAM)buffer);
    return ToUtf8(buffer);
}

bool IsDialogClass(HWND window) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    return lstrcmpA(name, "#32770") == 0;
}

BOOL CALLBACK MatchMainDialog(HWND window, LPARAM result) {
    if (IsDialogClass(window) && GetDlgItem(window, kWriteButtonId) &&
        GetDlgItem(window, kAutoPlayId)) {
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindMainDialog() {
    HWND found = nullptr;
    EnumWindows(MatchMainDialog, (LPARAM)&found);
    return found;
}

struct BoxSearch {
    HWND owner;
    HWND box;
};

BOOL CALLBACK MatchMessageBox(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<BoxSearch*>(param);
    if (IsDialogClass(window) && GetWindow(window, GW_OWNER) == search->owner &&
        GetDlgItem(window, kMessageBoxTextId)) {
        search->box = window;
        return FALSE;
    }
    return TRUE;
}

// Polls `done` until it holds or the time runs out.
template <typename Condition>
bool WaitFor(int timeoutMs, Condition done) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (done()) return true;
        if (GetTickCount() - start >= static_cast<DWORD>(timeoutMs)) return false;
        Sleep(kPollMs);
    }
}

HWND RequireDialog() {
    HWND dialog = FindMainDialog();
    if (!dialog) std::printf("FAIL: the main dialog is not there\n");
    return dialog;
}

bool HasPercent(const std::string& caption) { return !caption.empty() && caption.back() == '%'; }

}  // namespace

bool WaitDialog(int timeoutMs) {
    if (!WaitFor(timeoutMs, [] { return FindMainDialog() != nullptr; })) {
        std::printf("FAIL: no main dialog within %d ms\n", timeoutMs);
        return false;
    }
    std::printf("dialog: %s\n", WindowText(FindMainDialog()).c_str());
    return true;
}

bool Click(int controlId) {
    HWND dialog = RequireDialog();
    if (!dialog) return false;
    HWND control = GetDlgItem(dialog, controlId);
    if (!control) {
        std::printf("FAIL: no control %d\n", controlId);
        return false;
    }
    // Posted, so that a handler that runs for long (the write) does not hold us.
    PostMessageW(control, BM_CLICK, 0, 0);
    std::printf("clicked: %d\n", controlId);
    return true;
}

bool PrintText(int controlId) {
    HWND dialog = RequireDialog();
    if (!dialog) return false;
    std::printf("text %d: %s\n", controlId, WindowText(GetDlgItem(dialog, controlId)).c_str());
    return true;
}

bool PrintCaption() {
    HWND dialog = RequireDialog();
    if (!dialog) return false;
    std::printf("caption: %s\n", WindowText(dialog).c_str());
    return true;
}

bool WaitText(int controlId, const char* expectedUtf8, int timeoutMs) {
    std::string seen;
    const bool ok = WaitFor(timeoutMs, [&] {
        HWND dialog = FindMainDialog();
        seen = dialog ? WindowText(GetDlgItem(dialog, controlId)) : "<no dialog>";
        return seen == expectedUtf8;
    });
    if (!ok) {
        std::printf("FAIL: control %d: expected \"%s\", saw \"%s\" after %d ms\n", controlId,
                    expectedUtf8, seen.c_str(), timeoutMs);
        return false;
    }
    std::printf("text %d: %s\n", controlId, seen.c_str());
    return true;
}

bool WaitCaptionPercent(int timeoutMs) {
    std::string seen;
    const bool ok = WaitFor(timeoutMs, [&] {
        HWND dialog = FindMainDialog();
        seen = dialog ? WindowText(dialog) : "<no dialog>";
        return HasPercent(seen);
    });
    if (!ok) {
        std::printf("FAIL: caption shows no percentage after %d ms (saw \"%s\")\n", timeoutMs,
                    seen.c_str());
        return false;
    }
    std::printf("caption: %s\n", seen.c_str());
    return true;
}

bool AnswerBox(int timeoutMs) {
    HWND dialog = RequireDialog();
    if (!dialog) return false;
    BoxSearch search{dialog, nullptr};
    const bool ok = WaitFor(timeoutMs, [&] {
        EnumWindows(MatchMessageBox, (LPARAM)&search);
        return search.box != nullptr;
    });
    if (!ok) {
        std::printf("FAIL: no message box within %d ms\n", timeoutMs);
        return false;
    }
    std::printf("box: %s | %s\n", WindowText(search.box).c_str(),
                WindowText(GetDlgItem(search.box, kMessageBoxTextId)).c_str());
    PostMessageW(search.box, WM_COMMAND, IDOK, 0);
    return true;
}

bool Close() {
    HWND dialog = RequireDialog();
    if (!dialog) return false;
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    std::printf("close requested\n");
    return true;
}

bool WaitGone(int timeoutMs) {
    if (!WaitFor(timeoutMs, [] { return FindMainDialog() == nullptr; })) {
        std::printf("FAIL: the dialog is still there after %d ms\n", timeoutMs);
        return false;
    }
    std::printf("dialog gone\n");
    return true;
}

}  // namespace tavdrive
