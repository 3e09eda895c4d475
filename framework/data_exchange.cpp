/*
 * Ties dialog controls to members, attaching wrappers once and copying check states in the
 * direction the exchange names.
 */
#include "data_exchange.h"

#include "dialog.h"

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (control.m_hWnd != nullptr) return;
    HWND item = ::GetDlgItem(dx->m_pDlgWnd->m_hWnd, id);
    if (item == nullptr) {
        // Makes UpdateData return FALSE, which keeps OnOK from closing the dialog.
        dx->m_failed = true;
        return;
    }
    control.Attach(item);
    dx->m_pDlgWnd->BindControl(&control);
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    HWND dialog = dx->m_pDlgWnd->m_hWnd;
    if (dx->m_bSaveAndValidate) {
        // An indeterminate box also reads as 0.
        value = ::IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0;
    } else {
        ::CheckDlgButton(dialog, id, value != 0 ? BST_CHECKED : BST_UNCHECKED);
    }
}
