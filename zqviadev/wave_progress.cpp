/*
 * Sends each percent synchronously: the caller waits until the window has handled it.
 */
#include "wave_progress.h"

#include "ZQViaDev.h"

void WaveProgress::percent(int value) {
    if (window_ == nullptr || !IsWindow(window_)) return;
    SendMessageA(window_, WM_WAVE_PROGRESS, static_cast<WPARAM>(value), 0);
}
