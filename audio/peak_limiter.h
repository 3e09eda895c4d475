// Holds a signal's true peak under a ceiling by lowering the gain only
// around the samples that go over it: a click or a plosive is tamed without
// making the rest of the prompt quieter.
#pragma once

#include <vector>

namespace audio {

// Lowers `signal` around every oversampled peak above `ceiling` (full scale
// 1) so that none stays above it. The gain reaches its lowest a few samples
// before a peak and leaves it at kLimiterRecoveryDbPerMs on either side.
// Returns the share of the samples lowered by more than 1 dB: how much of
// the signal the limiter changed audibly.
double limitPeaks(std::vector<float>& signal, float ceiling);

// How fast the gain returns around a limited peak: a 30 dB dip over a click
// is 15 ms on either side, short enough that the words around it keep
// their level, long enough not to add a click of its own.
constexpr double kLimiterRecoveryDbPerMs = 2.0;

}  // namespace audio
