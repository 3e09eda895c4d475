#include "silence_trim.h"

#include <algorithm>
#include <cmath>

#include "dsp_constants.h"
#include "pcm_layout.h"

namespace audio {
namespace {

constexpr size_t kBlock = kPromptRate / 100;  // 10 ms
// The floor is the level that a tenth of the blocks lie at or under: the
// gaps between words and the noise at either end, even in a recording that
// is mostly speech.
constexpr double kFloorShare = 0.1;
// Digital silence has no floor; this stands in for it, far below any room.
constexpr double kLowestFloorDb = -100.0;

// The RMS level of each whole block about its own mean, dB of full scale.
std::vector<double> blockLevels(const std::vector<float>& signal) {
    std::vector<double> levels;
    for (size_t from = 0; from + kBlock <= signal.size(); from += kBlock) {
        double sum = 0.0;
        double squares = 0.0;
        for (size_t i = from; i < from + kBlock; ++i) {
            sum += signal[i];
            squares += static_cast<double>(signal[i]) * signal[i];
        }
        const double mean = sum / kBlock;
        const double variance = std::max(0.0, squares / kBlock - mean * mean);
        levels.push_back(std::max(kLowestFloorDb, 10.0 * std::log10(variance)));
    }
    return levels;
}

double floorOf(std::vector<double> levels) {
    const auto at = levels.begin() + static_cast<std::ptrdiff_t>(kFloorShare * levels.size());
    std::nth_element(levels.begin(), at, levels.end());
    return *at;
}

}  // namespace

SpeechSpan findSpeech(const std::vector<float>& signal) {
    SpeechSpan span;
    span.end = signal.size();
    const std::vector<double> levels = blockLevels(signal);
    if (levels.empty()) {
        span.allNoise = true;
        return span;
    }
    span.floorDb = floorOf(levels);
    const auto loud = [&](double level) { return level >= span.floorDb + kTrimThresholdDb; };
    const auto first = std::find_if(levels.begin(), levels.end(), loud);
    if (first == levels.end()) {
        span.allNoise = true;
        return span;
    }
    const auto last = std::find_if(levels.rbegin(), levels.rend(), loud);
    const size_t lead = static_cast<size_t>(kTrimLeadSeconds * kPromptRate);
    const size_t tail = static_cast<size_t>(kTrimTailSeconds * kPromptRate);
    const size_t speechBegin = static_cast<size_t>(first - levels.begin()) * kBlock;
    const size_t speechEnd = static_cast<size_t>(levels.rend() - last) * kBlock;
    span.begin = speechBegin > lead ? speechBegin - lead : 0;
    span.end = std::min(signal.size(), speechEnd + tail);
    return span;
}

}  // namespace audio
