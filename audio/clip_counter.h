// Clipping in a recording: a run of samples held flat at full scale, which
// no microphone makes and an overdriven recorder does. What was cut off
// cannot be brought back, so the caller is told to record again.
#pragma once

#include <cstdint>
#include <vector>

namespace audio {

class ClipCounter {
public:
    // Looks at the next samples of the recording, at its own rate.
    void look(const std::vector<float>& samples);
    uint64_t runs() const { return runs_; }

private:
    float last_ = 0.0f;
    uint32_t length_ = 0;  // samples in the current flat run at full scale
    uint64_t runs_ = 0;
};

// Three equal samples in a row count as a clipped run: two can be chance.
constexpr uint32_t kClippedRunSamples = 3;
// Full scale as an 8-bit recording reaches it (127/128) and above.
constexpr float kFullScale = 0.99f;

}  // namespace audio
