// Changes a mono signal's sample rate, block by block, with anti-alias
// filtering: whatever lies above half the new rate is removed before it can
// fold back into the band. The output is aligned with the input (the
// filter's delay is taken out), so a prompt starts when its recording does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace audio {

class Resampler {
public:
    virtual ~Resampler() = default;
    // Takes the next `count` input samples and appends what output they complete.
    virtual void push(const float* input, size_t count, std::vector<float>& out) = 0;
    // The input has ended: appends the rest of the output.
    virtual void finish(std::vector<float>& out) = 0;
};

// The resampler from `inputRate` down to `outputRate`: libsoxr, in both builds.
std::unique_ptr<Resampler> makeResampler(uint32_t inputRate, uint32_t outputRate);

// The output length that `inputFrames` at `inputRate` make at `outputRate`.
uint64_t resampledLength(uint64_t inputFrames, uint32_t inputRate, uint32_t outputRate);

}  // namespace audio
