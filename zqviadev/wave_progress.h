// Progress of a package write as the program's window sees it: whole percents
// in WM_WAVE_PROGRESS, rising one step at a time, 100 only once the write is
// through. Without a window nothing is sent.
#pragma once

#include <windows.h>

#include <cstdint>

class WaveProgress {
public:
    explicit WaveProgress(HWND window) : window_(window) {}

    // 0 before the first byte goes out.
    void start();

    // The terminal has acknowledged `acked` of `total` bytes. Stops at 99:
    // the write is not through until the terminal has confirmed its end.
    void acknowledged(uint32_t acked, uint32_t total);

    // The write is through: the remaining percents up to 100.
    void finish();

private:
    void advanceTo(int percent);

    HWND window_;
    int reported_ = -1;
};
