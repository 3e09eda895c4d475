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

    // The bar as Windows draws it for a program without a visual styles
    // manifest, as this one is: a plain filled bar. Wine themes every
    // program's bars, and its theme's images cost milliseconds at each
    // repaint, which a bar does at each new position.
    void UseClassicLook();
};
