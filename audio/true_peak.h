// True peak as ITU-R BS.1770-4 annex 2 measures it: the signal oversampled
// four times with an interpolating low-pass, so that a peak between two
// samples, which the loudspeaker's reconstruction will make, is seen. Ours,
// beside libebur128's loudness: the peak limiter needs the peak at every
// sample, which libebur128 gives only as the largest of all it was fed (the
// tests hold the two readings to each other).
#pragma once

#include <vector>

namespace audio {

// For each sample of `signal`, the largest magnitude of the oversampled
// signal from that sample up to (not including) the next one.
std::vector<float> oversampledPeaks(const std::vector<float>& signal);

// The largest of oversampledPeaks(), full scale 1.
float truePeak(const std::vector<float>& signal);

}  // namespace audio
