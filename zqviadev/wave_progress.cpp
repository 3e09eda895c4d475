#include "wave_progress.h"

#include "ZQViaDev.h"

void WaveProgress::start() { advanceTo(0); }

void WaveProgress::acknowledged(uint32_t acked, uint32_t total) {
    if (total == 0) return;
    const uint64_t percent = static_cast<uint64_t>(acked) * 100 / total;
    advanceTo(percent > 99 ? 99 : static_cast<int>(percent));
}

void WaveProgress::finish() { advanceTo(100); }

// Every whole percent gets its own message, so that a bar driven by them never
// skips a step. The window's handler may re-enter the library meanwhile.
void WaveProgress::advanceTo(int percent) {
    if (window_ == nullptr) return;
    while (reported_ < percent) {
        ++reported_;
        if (!IsWindow(window_)) return;
        SendMessageA(window_, WM_WAVE_PROGRESS, static_cast<WPARAM>(reported_), 0);
    }
}
