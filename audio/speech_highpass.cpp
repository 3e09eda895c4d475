/*
 * Filters a whole signal in place with one high-pass biquad.
 */
#include "speech_highpass.h"

#include <cmath>

#include "biquad.h"
#include "pcm_layout.h"

namespace audio {

void removeRumble(std::vector<float>& signal) {
    // 1/sqrt(2) is the Q of a second-order Butterworth.
    Biquad filter(highPass(kSpeechHighPassHz, 1.0 / std::sqrt(2.0), kPromptRate));
    for (float& value : signal) value = static_cast<float>(filter.step(value));
}

}  // namespace audio
