// Progress of a package write as the program's window sees it: each percent
// the library reports (write_percents.h) in its own WM_WAVE_PROGRESS. Without
// a window, or once it is gone, nothing is sent.
#pragma once

#include <windows.h>

#include "write_percents.h"

class WaveProgress : public calls::PercentSink {
public:
    explicit WaveProgress(HWND window) : window_(window) {}

    // The window's handler may re-enter the library meanwhile.
    void percent(int value) override;

private:
    HWND window_;
};
