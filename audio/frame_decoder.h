// Turns interleaved sample frames into one mono signal in [-1, 1): each
// channel decoded to a float and the channels averaged, so a stereo file's
// full-scale left and right never add up past full scale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pcm_layout.h"

namespace audio {

// Appends the mono value of each of the `frames` frames at `bytes` to `out`.
void decodeFrames(const PcmLayout& layout, const uint8_t* bytes, size_t frames,
                  std::vector<float>& out);

}  // namespace audio
