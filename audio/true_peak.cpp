#include "true_peak.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "dsp_constants.h"

namespace audio {
namespace {

constexpr int kFactor = 4;
// 49 taps, as libebur128 and the annex's 48 near enough: four phases of
// about 12 taps, phase 0 centred on the input samples.
constexpr int kTaps = 49;
constexpr int kCentre = kTaps / 2;
constexpr int kDelay = kCentre / kFactor;  // input samples the filter lags

using Filter = std::array<double, kTaps>;

// A Hann-windowed sinc cut at the input's Nyquist frequency.
Filter interpolator() {
    Filter taps{};
    for (int i = 0; i < kTaps; ++i) {
        const double x = static_cast<double>(i - kCentre) / kFactor;
        const double sinc = x == 0.0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
        const double window = 0.5 - 0.5 * std::cos(2.0 * kPi * i / (kTaps - 1));
        taps[static_cast<size_t>(i)] = sinc * window;
    }
    return taps;
}

// The oversampled value `phase` quarters of a sample after input sample `at`.
double interpolated(const std::vector<float>& signal, const Filter& taps, long at, int phase) {
    double sum = 0.0;
    // Output index kFactor * (at + kDelay) + phase, shifted back by the delay.
    const long output = kFactor * (at + kDelay) + phase;
    for (int tap = (output % kFactor + kFactor) % kFactor; tap < kTaps; tap += kFactor) {
        const long input = (output - tap) / kFactor;
        if (input >= 0 && input < static_cast<long>(signal.size())) {
            sum += taps[static_cast<size_t>(tap)] * signal[static_cast<size_t>(input)];
        }
    }
    return sum;
}

}  // namespace

std::vector<float> oversampledPeaks(const std::vector<float>& signal) {
    static_assert(kCentre % kFactor == 0, "phase 0 must fall on the input samples");
    const Filter taps = interpolator();
    std::vector<float> peaks(signal.size());
    for (size_t n = 0; n < signal.size(); ++n) {
        double peak = 0.0;
        for (int phase = 0; phase < kFactor; ++phase) {
            peak =
                std::max(peak, std::fabs(interpolated(signal, taps, static_cast<long>(n), phase)));
        }
        peaks[n] = static_cast<float>(peak);
    }
    return peaks;
}

float truePeak(const std::vector<float>& signal) {
    const std::vector<float> peaks = oversampledPeaks(signal);
    return peaks.empty() ? 0.0f : *std::max_element(peaks.begin(), peaks.end());
}

}  // namespace audio
