/*
 * Overwrites the caller's buffer sample by sample with the output of one biquad kept from call to
 * call.
 */
#include "speech_highpass.h"

#include <cmath>

#include "pcm_layout.h"

namespace audio {

RumbleFilter::RumbleFilter()
    : filter_(highPass(kSpeechHighPassHz, 1.0 / std::sqrt(2.0), kPromptRate)) {}

void RumbleFilter::run(float* samples, size_t count) {
    for (size_t i = 0; i < count; ++i) samples[i] = static_cast<float>(filter_.step(samples[i]));
}

}  // namespace audio
