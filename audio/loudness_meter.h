// Integrated loudness as ITU-R BS.1770-4 measures it, in LUFS: K-weighting,
// mean square over 400 ms blocks that overlap by 75 %, an absolute gate at
// -70 LUFS and a relative gate 10 LU below the loudness of the blocks the
// first gate kept. libebur128 measures it, the same library in both builds,
// so that both level a prompt alike.
#pragma once

#include <cstdint>
#include <vector>

namespace audio {

// The integrated loudness of mono `signal` at `rate`, or -infinity when
// every block lies below the absolute gate. A signal shorter than one block
// is measured as one block of its own length, so that a short beep still
// has a loudness.
double integratedLoudness(const std::vector<float>& signal, uint32_t rate);

}  // namespace audio
