// Holds a signal's true peak under a ceiling by lowering the gain only
// around the samples that go over it: a click or a plosive is tamed without
// making the rest of the prompt quieter.
#pragma once

#include <vector>

namespace audio {

// Lowers `signal` around every oversampled peak above `ceiling` (full scale
// 1) so that none stays above it. The gain reaches its lowest a few samples
// before a peak and leaves it at kLimiterRecoveryDbPerMs on either side.
void limitPeaks(std::vector<float>& signal, float ceiling);

// How fast the gain returns around a limited peak: a 20 dB dip over a click
// is 20 ms on either side, short enough that the words around it keep
// their level, long enough not to add a click of its own.
constexpr double kLimiterRecoveryDbPerMs = 1.0;

}  // namespace audio
