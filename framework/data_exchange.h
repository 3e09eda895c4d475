// Data exchange between a dialog's members and its controls, with an explicit
// direction.
#pragma once

#include <windows.h>

class CDialog;
class CWnd;

class CDataExchange {
public:
    CDataExchange(CDialog* dialog, BOOL saveAndValidate)
        : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}

    CDialog* m_pDlgWnd;
    BOOL m_bSaveAndValidate;  // TRUE: controls to members
    bool m_failed = false;    // a control named by the exchange was missing
};

// Attaches `control` to the dialog's control `id` the first time; once
// attached, does nothing.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

// A check box's state to or from an int: 0 clear, 1 ticked.
void DDX_Check(CDataExchange* dx, int id, int& value);
