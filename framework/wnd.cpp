#include "wnd.h"

#include <string>

#include "win_app.h"

HWND CWnd::Detach() {
    HWND window = m_hWnd;
    m_hWnd = nullptr;
    return window;
}

CWnd CWnd::GetDlgItem(int id) const { return CWnd(::GetDlgItem(m_hWnd, id)); }

BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }

BOOL CWnd::ShowWindow(int command) { return ::ShowWindow(m_hWnd, command); }

void CWnd::SetWindowText(const char* text) { ::SetWindowTextA(m_hWnd, text); }

void CWnd::SetDlgItemText(int id, const char* text) { ::SetDlgItemTextA(m_hWnd, id, text); }

int CWnd::GetDlgItemText(int id, char* text, int size) const {
    return static_cast<int>(::GetDlgItemTextA(m_hWnd, id, text, size));
}

BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }

void CWnd::GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

CMenu CWnd::GetSystemMenu(BOOL revert) const { return CMenu(::GetSystemMenu(m_hWnd, revert)); }

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
    const std::string appName = caption == nullptr ? GetAppName() : std::string();
    return ::MessageBoxA(m_hWnd, text, caption != nullptr ? caption : appName.c_str(), type);
}

const MessageMap* CWnd::ClassMessageMap() {
    static constexpr MessageMap kMap = {nullptr, nullptr, 0};
    return &kMap;
}

const MessageMap* CWnd::GetMessageMap() const { return ClassMessageMap(); }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const MessageMapEntry* entry = FindMessageEntry(GetMessageMap(), message, wParam);
    if (entry != nullptr) return entry->handler(this, wParam, lParam, entry->argument);
    return Default();
}

LRESULT CWnd::Default() { return CallSuper(m_current.message, m_current.wParam, m_current.lParam); }

LRESULT CWnd::CallSuper(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_superProc == nullptr) return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
    return ::CallWindowProcA(m_superProc, m_hWnd, message, wParam, lParam);
}

// Handlers get their messages as an 8-bit window does (texts in the system
// code page), whichever call created the window. A Unicode window stays
// Unicode, though: its outermost procedure is a wide one that hands every
// message on through the system's conversion to the 8-bit procedure, except
// the text queries, which the window's own procedure answers in UTF-16. So
// the window's text reaches a wide reader (the title bar Wine paints, another
// program) whole, whatever the code page lacks.
void CWnd::SubclassWindow(HWND window) {
    m_hWnd = window;
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    const bool unicode = ::IsWindowUnicode(window) != FALSE;
    m_wideSuperProc = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window, GWLP_WNDPROC));
    m_superProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::RouteMessage)));
    if (!unicode) {
        m_wideSuperProc = nullptr;
        return;
    }
    // Read in its wide form, the 8-bit procedure is a handle through which
    // CallWindowProcW converts each message.
    m_routeFromWide = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window, GWLP_WNDPROC));
    ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::RouteWideMessage));
}

// Hands the window back to its own procedure and forgets it, so that no
// message reaches this object once the window is gone.
void CWnd::ReleaseWindow() {
    if (m_wideSuperProc != nullptr) {
        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_wideSuperProc));
    } else {
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProc));
    }
    ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
    m_superProc = nullptr;
    m_wideSuperProc = nullptr;
    m_routeFromWide = nullptr;
    m_hWnd = nullptr;
    CWinApp* app = GetApp();
    if (app != nullptr && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
    PostNcDestroy();
}

LRESULT CWnd::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    // Handlers nest (modal boxes run inside them), so the message that
    // Default() passes on is saved and restored around each one.
    const CurrentMessage outer = m_current;
    m_current = {message, wParam, lParam};
    const LRESULT result = WindowProc(message, wParam, lParam);
    m_current = outer;
    if (message == WM_NCDESTROY) ReleaseWindow();
    return result;
}

LRESULT CALLBACK CWnd::RouteWideMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* target = reinterpret_cast<CWnd*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (target == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_GETTEXT || message == WM_GETTEXTLENGTH) {
        return ::CallWindowProcW(target->m_wideSuperProc, window, message, wParam, lParam);
    }
    return ::CallWindowProcW(target->m_routeFromWide, window, message, wParam, lParam);
}

LRESULT CALLBACK CWnd::RouteMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* target = reinterpret_cast<CWnd*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (target == nullptr) return ::DefWindowProcA(window, message, wParam, lParam);
    return target->Dispatch(message, wParam, lParam);
}
