// The last steps from a converted signal to the terminal's bytes: the fade
// at a cut, and the word length of 8 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace audio {

// Fades the last `count` samples of `signal` linearly down to silence.
void fadeOut(std::vector<float>& signal, size_t count);

// The 8-bit unsigned samples of `signal` (full scale [-1, 1) around 128),
// clipped at 0 and 255. Unless every value already lies on the 8-bit grid,
// triangular (TPDF) dither of one step is added first, so that rounding
// leaves a steady hiss instead of distortion that follows the signal. The
// dither is the same for the same `seed`.
std::vector<uint8_t> toUnsigned8(const std::vector<float>& signal, uint32_t seed = 1);

}  // namespace audio
