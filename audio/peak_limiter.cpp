#include "peak_limiter.h"

#include <algorithm>

#include "dsp_constants.h"
#include "pcm_layout.h"
#include "true_peak.h"

namespace audio {
namespace {

// The interpolator reaches this many samples to either side, so a gain that
// is low over this span around a peak lowers every oversampled value of it.
constexpr size_t kHold = 8;

// The gain each sample needs for its own oversampled peak, in dB (<= 0).
std::vector<double> neededGainDb(const std::vector<float>& signal, float ceiling) {
    const std::vector<float> peaks = oversampledPeaks(signal);
    std::vector<double> gain(signal.size(), 0.0);
    for (size_t n = 0; n < signal.size(); ++n) {
        if (peaks[n] > ceiling) gain[n] = amplitudeDb(ceiling / peaks[n]);
    }
    return gain;
}

// The lowest gain within kHold samples of each sample.
std::vector<double> held(const std::vector<double>& gain) {
    std::vector<double> out(gain.size(), 0.0);
    for (size_t n = 0; n < gain.size(); ++n) {
        const size_t from = n > kHold ? n - kHold : 0;
        const size_t to = std::min(gain.size(), n + kHold + 1);
        out[n] = *std::min_element(gain.begin() + static_cast<std::ptrdiff_t>(from),
                                   gain.begin() + static_cast<std::ptrdiff_t>(to));
    }
    return out;
}

// Lets the gain rise no faster than the recovery rate, forwards and back.
void smoothed(std::vector<double>& gain) {
    const double step = kLimiterRecoveryDbPerMs * 1000.0 / kPromptRate;
    for (size_t n = 1; n < gain.size(); ++n) gain[n] = std::min(gain[n], gain[n - 1] + step);
    for (size_t n = gain.size(); n-- > 1;) gain[n - 1] = std::min(gain[n - 1], gain[n] + step);
}

}  // namespace

double limitPeaks(std::vector<float>& signal, float ceiling) {
    std::vector<double> gain = held(neededGainDb(signal, ceiling));
    smoothed(gain);
    size_t lowered = 0;
    for (size_t n = 0; n < signal.size(); ++n) {
        if (gain[n] < 0.0) signal[n] *= static_cast<float>(amplitudeOf(gain[n]));
        if (gain[n] < -1.0) ++lowered;
    }
    // The interpolator's far taps can still leave a peak a hair over.
    const float left = truePeak(signal);
    if (left > ceiling) {
        for (float& value : signal) value *= ceiling / left;
    }
    return signal.empty() ? 0.0 : static_cast<double>(lowered) / static_cast<double>(signal.size());
}

}  // namespace audio
