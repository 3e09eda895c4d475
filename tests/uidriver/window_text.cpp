// Reading windows of other threads and processes without ever blocking on a
// busy one: every cross-thread message goes out with a time-out.
#include <cstdio>
#include <string>

#include "ui_driver.h"

namespace uidriver {

namespace {

struct DescendantSearch {
    const char* className;
    HWND found;
};

// FALSE ends the enumeration, so found keeps the first match. The class name must match exactly,
// case included.
BOOL CALLBACK MatchDescendant(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<DescendantSearch*>(param);
    if (WindowClass(window) == search->className) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

std::string ToUtf8(const std::wstring& text) {
    // A length of 0 makes the conversion fail, so the empty text is answered here. The explicit
    // length keeps the terminating null out of size.
    if (text.empty()) return std::string();
    const int length = static_cast<int>(text.size());
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, &out[0], size, nullptr, nullptr);
    return out;
}

std::string WindowText(HWND window, DWORD timeoutMs) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, timeoutMs,
                             &length)) {
        return std::string();
    }
    // WM_GETTEXTLENGTH leaves out the terminating null and WM_GETTEXT needs room for it: for abc
    // the length is 3, the buffer 4 and copied 3, so the resize drops the null.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]),
                        SMTO_ABORTIFHUNG, timeoutMs, &copied);
    text.resize(copied);
    return ToUtf8(text);
}

std::string StoredWindowText(HWND window) {
    // Holds up to 511 characters and the null; a longer text is cut.
    wchar_t text[512] = {};
    InternalGetWindowText(window, text, 512);
    return ToUtf8(text);
}

std::string WindowClass(HWND window) {
    char name[256] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

HWND FindDescendant(HWND parent, const char* className) {
    // EnumChildWindows walks all descendants, depth first.
    DescendantSearch search = {className, nullptr};
    EnumChildWindows(parent, MatchDescendant, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The text is read with 1000 ms per message instead of the default 10000, which limits how long a
// hung window delays the failure being reported.
std::string DescribeWindow(HWND window) {
    if (window == nullptr) return "no window";
    if (!IsWindow(window)) return "a destroyed window";
    char handle[32];
    std::snprintf(handle, sizeof handle, "%p", static_cast<void*>(window));
    return "window " + std::string(handle) + " class \"" + WindowClass(window) + "\" text \"" +
           WindowText(window, 1000) + "\"" + (IsWindowVisible(window) ? "" : " (hidden)") +
           (IsWindowEnabled(window) ? "" : " (disabled)");
}

// Converts UTF-8 to UTF-16, then to the system code page, and back the same way. With code page
// 1252 a Cyrillic letter becomes a question mark in narrow and stays one. The text must fit in 256
// UTF-16 units, its null included.
std::string AsEightBitWindowShowsIt(const char* utf8) {
    wchar_t wide[256] = {};
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 256);
    char narrow[512] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr);
    MultiByteToWideChar(CP_ACP, 0, narrow, -1, wide, 256);
    char back[512] = {};
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, back, sizeof back, nullptr, nullptr);
    return back;
}

}  // namespace uidriver
