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

// Within a tenth of a decibel a shortfall is nothing a listener hears.
constexpr double kClose = 0.1;  // dB
// The most of a prompt the limiter may change audibly. A click or two is
// a few tens of milliseconds of it; past this share the limiter would be
// squashing the words themselves, and the gain stops there instead.
constexpr double kMostLimited = 0.2;
// A click inflates the loudness it is measured with; once it is limited
// the prompt reads quieter, and the gain is raised again, a few times.
constexpr int kPasses = 6;
constexpr int kSearchSteps = 8;  // halvings: the gain within 0.1 dB

struct Levelled {
    std::vector<float> signal;
    double loudness = 0.0;
    double limited = 0.0;  // share of samples the limiter lowered
};

// `signal` raised by `gainDb`, its peaks then held under the ceiling.
Levelled gained(const std::vector<float>& signal, double gainDb) {
    Levelled out{signal, 0.0, 0.0};
    const float gain = static_cast<float>(amplitudeOf(gainDb));
    for (float& value : out.signal) value *= gain;
    out.limited = limitPeaks(out.signal, static_cast<float>(amplitudeOf(kPeakCeilingDb)));
    out.loudness = integratedLoudness(out.signal, kPromptRate);
    return out;
}

// The largest gain between `low` (no peak over the ceiling) and `high`
// that leaves the limiter no more than kMostLimited of the signal.
Levelled heldGain(const std::vector<float>& signal, double low, double high) {
    Levelled best = gained(signal, low);
    for (int step = 0; step < kSearchSteps && high - low > kClose / 2; ++step) {
        const double middle = (low + high) / 2;
        Levelled tried = gained(signal, middle);
        if (tried.limited > kMostLimited) {
            high = middle;
        } else {
            low = middle;
            best = std::move(tried);
        }
    }
    return best;
}

}  // namespace

LevelOutcome levelLoudness(std::vector<float>& signal) {
    LevelOutcome outcome;
    const double before = integratedLoudness(signal, kPromptRate);
    if (signal.empty() || !std::isfinite(before)) {
        outcome.loudness = before;
        return outcome;
    }
    double gainDb = kTargetLoudness - before;
    Levelled levelled;
    for (int pass = 0; pass < kPasses; ++pass) {
        levelled = gained(signal, gainDb);
        if (levelled.limited > kMostLimited) {
            const double unlimited = kPeakCeilingDb - amplitudeDb(truePeak(signal));
            levelled = heldGain(signal, std::min(unlimited, gainDb), gainDb);
            break;
        }
        if (std::fabs(levelled.loudness - kTargetLoudness) < kClose / 2) break;
        gainDb += kTargetLoudness - levelled.loudness;
    }
    signal = std::move(levelled.signal);
    outcome.loudness = levelled.loudness;
    outcome.heldByPeaks = levelled.loudness < kTargetLoudness - kClose;
    return outcome;
}

}  // namespace audio
