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

// The procedure is installed in its 8-bit form: handlers get their messages
// as an 8-bit window does (texts in the system code page), whichever call
// created the window.
void CWnd::SubclassWindow(HWND window) {
    m_hWnd = window;
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_superProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::RouteMessage)));
}

// Hands the window back to its own procedure and forgets it, so that no
// message reaches this object once the window is gone.
void CWnd::ReleaseWindow() {
    ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProc));
    ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
    m_superProc = nullptr;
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

LRESULT CALLBACK CWnd::RouteMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* target = reinterpret_cast<CWnd*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (target == nullptr) return ::DefWindowProcA(window, message, wParam, lParam);
    return target->Dispatch(message, wParam, lParam);
}
