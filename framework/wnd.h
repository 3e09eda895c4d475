// CWnd: a thin wrapper of one window handle. A wrapper either just names a
// window (controls reached by id, attached control wrappers) or owns the
// window procedure of its window (dialogs), in which case every message
// reaches the virtual WindowProc first, in its 8-bit form, and is dispatched
// through the class's event table. Only the text queries of a Unicode window
// (WM_GETTEXT, WM_GETTEXTLENGTH) go straight to the window's own procedure.
#pragma once

#include <windows.h>

#include "menu.h"
#include "message_map.h"

class CWnd {
public:
    HWND m_hWnd = nullptr;

    CWnd() = default;
    explicit CWnd(HWND window) : m_hWnd(window) {}
    virtual ~CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    void Attach(HWND window) { m_hWnd = window; }
    HWND Detach();

    // A wrapper of control `id` of this window; its m_hWnd is null if there is none.
    CWnd GetDlgItem(int id) const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL ShowWindow(int command);
    void SetWindowText(const char* text);
    void SetDlgItemText(int id, const char* text);
    // Copies at most size - 1 characters and a terminating NUL; returns the count copied.
    int GetDlgItemText(int id, char* text, int size) const;
    BOOL IsIconic() const;
    void GetClientRect(RECT* rect) const;
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    CMenu GetSystemMenu(BOOL revert) const;
    // A modal box owned by this window; a null caption means the application's name.
    int MessageBox(const char* text, const char* caption = nullptr, UINT type = MB_OK);

    // Every message of a window whose procedure this wrapper owns comes here
    // first. The default looks the message up in the event table and otherwise
    // passes it to Default().
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // The event table of the object's own class.
    virtual const MessageMap* GetMessageMap() const;
    static const MessageMap* ClassMessageMap();

    // Passes the message being handled, unchanged, to the window's own
    // (pre-existing) procedure and returns its result.
    LRESULT Default();

protected:
    // Takes over the procedure of `window` for this object; the object is found
    // again through the window's user-data slot.
    void SubclassWindow(HWND window);
    // Called after the window's last message; the object outlives its window.
    virtual void PostNcDestroy() {}

private:
    struct CurrentMessage {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    static LRESULT CALLBACK RouteMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK RouteWideMessage(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT CallSuper(UINT message, WPARAM wParam, LPARAM lParam);
    void ReleaseWindow();

    WNDPROC m_superProc = nullptr;      // the window's own procedure, called 8-bit
    WNDPROC m_wideSuperProc = nullptr;  // the same, called wide (Unicode windows only)
    WNDPROC m_routeFromWide = nullptr;  // RouteMessage as a wide caller reaches it
    CurrentMessage m_current = {};
};
