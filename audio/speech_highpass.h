// The low end a prompt does without: a DC offset, hum and handling rumble.
// A terminal's small loudspeaker gives out next to nothing below a few
// hundred hertz; what a recording has down there only spends the 8-bit
// range and the peak headroom, and pushes the cone into distortion. The
// voice keeps its pitch without its lowest fundamentals, as on a telephone.
#pragma once

#include <cstddef>

#include "biquad.h"

namespace audio {

// A second-order Butterworth high-pass at kSpeechHighPassHz: 19 dB down at
// 50 Hz mains hum, 0.3 dB at 300 Hz, and a DC offset gone within 10 ms.
constexpr double kSpeechHighPassHz = 150.0;

// Runs a signal at 8000 Hz through the high-pass as it comes, piece by
// piece: the pieces come out as the whole would.
class RumbleFilter {
public:
    RumbleFilter();
    void run(float* samples, size_t count);

private:
    Biquad filter_;
};

}  // namespace audio
