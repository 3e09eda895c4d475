#include "loudness_level.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "dsp_constants.h"
#include "loudness_meter.h"
#include "pcm_layout.h"
#include "peak_limiter.h"
#include "true_peak.h"

namespace audio {
namespace {

// The share of samples the limiter may take over the ceiling: a click of a
// few milliseconds in a prompt of a second or more; more than that, and the
// limiter would be squashing the words themselves.
constexpr double kLimitedShare = 0.004;

// The oversampled level that only kLimitedShare of the samples exceed.
float levelOfTheLoudPeaks(const std::vector<float>& signal) {
    std::vector<float> peaks = oversampledPeaks(signal);
    const size_t over = static_cast<size_t>(kLimitedShare * static_cast<double>(peaks.size()));
    const auto at = peaks.end() - static_cast<std::ptrdiff_t>(over) - 1;
    std::nth_element(peaks.begin(), at, peaks.end());
    return *at;
}

// Within a tenth of a decibel a shortfall is nothing a listener hears.
constexpr double kClose = 0.1;  // dB

// `signal` raised by `gainDb`, its peaks then held under the ceiling.
std::vector<float> gained(const std::vector<float>& signal, double gainDb) {
    std::vector<float> out(signal);
    const float gain = static_cast<float>(amplitudeOf(gainDb));
    for (float& value : out) value *= gain;
    limitPeaks(out, static_cast<float>(amplitudeOf(kPeakCeilingDb)));
    return out;
}

}  // namespace

LevelOutcome levelLoudness(std::vector<float>& signal) {
    LevelOutcome outcome;
    const double before = integratedLoudness(signal, kPromptRate);
    if (signal.empty() || !std::isfinite(before)) {
        outcome.loudness = before;
        return outcome;
    }
    const double allowedDb = kPeakCeilingDb - amplitudeDb(levelOfTheLoudPeaks(signal));
    double gainDb = kTargetLoudness - before;
    std::vector<float> levelled;
    // The limiter takes a little loudness with the peaks; a second pass
    // makes that up, as far as the peaks allow.
    for (int pass = 0; pass < 3; ++pass) {
        outcome.heldByPeaks = gainDb > allowedDb + kClose;
        levelled = gained(signal, std::min(gainDb, allowedDb));
        outcome.loudness = integratedLoudness(levelled, kPromptRate);
        if (outcome.heldByPeaks || outcome.loudness > kTargetLoudness - kClose / 2) break;
        gainDb += kTargetLoudness - outcome.loudness;
    }
    signal = std::move(levelled);
    return outcome;
}

}  // namespace audio
