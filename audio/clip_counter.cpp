/*
 * Counts each clipped run once, as its length reaches three; state kept between calls joins runs
 * split across blocks.
 */
#include "clip_counter.h"

#include <cmath>

namespace audio {

void ClipCounter::look(const std::vector<float>& samples) {
    for (float value : samples) {
        const bool atFullScale = std::fabs(value) >= kFullScale;
        length_ = !atFullScale ? 0 : value == last_ ? length_ + 1 : 1;
        if (length_ == kClippedRunSamples) ++runs_;
        last_ = value;
    }
}

}  // namespace audio
