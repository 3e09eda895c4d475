// The library reports a package write's progress only to a window. For a
// caller without one (a console program), a message-only window on the
// calling thread takes WM_WAVE_PROGRESS and hands each percent to a
// function. The library sends from the thread that called it, so the
// message reaches the window at once, without a message loop.
#pragma once

#include <windows.h>

#include "terminal_device.h"

class ProgressRelay {
public:
    // An empty `progress` makes no window.
    explicit ProgressRelay(device::PercentFn progress);
    ~ProgressRelay();
    ProgressRelay(const ProgressRelay&) = delete;
    ProgressRelay& operator=(const ProgressRelay&) = delete;

    // Null when the window could not be made: the write then runs without progress.
    HWND window() const { return window_; }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    const device::PercentFn progress_;
    HWND window_ = nullptr;
};
