// CProgressCtrl: the common controls' progress bar, one message per operation.
#pragma once

#include <windows.h>

#include "wnd.h"

class CProgressCtrl : public CWnd {
public:
    CProgressCtrl() = default;
    // A bar still attached when the wrapper goes is destroyed with it.
    ~CProgressCtrl() override;

    void SetRange(short lower, short upper);
    int SetPos(int position);  // returns the previous position
    int GetPos() const;
    void GetRange(int& lower, int& upper) const;
};
