/*
 * Turns each progress bar operation into a message to the attached window.
 */
#include "progress_ctrl.h"

#include <commctrl.h>
#include <uxtheme.h>

CProgressCtrl::~CProgressCtrl() {
    // The handle may outlive its window, so IsWindow is asked before destroying it.
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

void CProgressCtrl::SetRange(short lower, short upper) {
    // Both limits travel in one LPARAM, 16 bits each, hence the short parameters.
    SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper));
}

int CProgressCtrl::SetPos(int position) {
    return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(position), 0));
}

int CProgressCtrl::GetPos() const {
    return static_cast<int>(::SendMessageA(m_hWnd, PBM_GETPOS, 0, 0));
}

void CProgressCtrl::GetRange(int& lower, int& upper) const {
    // The message's return value carries only one limit, so both are taken from this structure.
    PBRANGE range = {};
    ::SendMessageA(m_hWnd, PBM_GETRANGE, 0, reinterpret_cast<LPARAM>(&range));
    lower = range.iLow;
    upper = range.iHigh;
}

// A class list that names no theme class leaves the bar without a theme.
void CProgressCtrl::UseClassicLook() { ::SetWindowTheme(m_hWnd, L" ", L" "); }
