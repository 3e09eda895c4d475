#include "silence_trim.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace audio {
namespace {

// The floor is the level that a tenth of the blocks lie at or under: the
// gaps between words and the noise at either end, even in a recording that
// is mostly speech.
constexpr double kFloorShare = 0.1;
// Sound holds when kHeldBlocks of any kHeldStretch blocks in a row are sound:
// a vowel or a hiss of a consonant, never a click of a few milliseconds.
constexpr size_t kHeldStretch = 5;
constexpr size_t kHeldBlocks = 3;

double floorOf(std::vector<double> levels) {
    const auto at = levels.begin() + static_cast<std::ptrdiff_t>(kFloorShare * levels.size());
    std::nth_element(levels.begin(), at, levels.end());
    return *at;
}

// The stretches that sound is held over: all the blocks when there are fewer.
size_t stretchOf(const std::vector<double>& levels) {
    return std::min(kHeldStretch, levels.size());
}

size_t heldOf(size_t stretch) { return std::min(kHeldBlocks, stretch); }

// The words' level: the loudest that kHeldBlocks blocks of one stretch all
// reach, which a click of a block or two cannot set.
double wordsLevelOf(const std::vector<double>& levels) {
    const size_t stretch = stretchOf(levels);
    const size_t held = heldOf(stretch);
    double loudest = kDigitalSilenceDb;
    std::vector<double> window(stretch);
    for (size_t from = 0; from + stretch <= levels.size(); ++from) {
        std::copy_n(levels.begin() + static_cast<std::ptrdiff_t>(from), stretch, window.begin());
        std::nth_element(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(held - 1),
                         window.end(), std::greater<double>());
        loudest = std::max(loudest, window[held - 1]);
    }
    return loudest;
}

// Which blocks are sound that holds.
std::vector<bool> heldSound(const std::vector<double>& levels, double threshold) {
    const size_t stretch = stretchOf(levels);
    const size_t held = heldOf(stretch);
    std::vector<bool> sound(levels.size());
    for (size_t i = 0; i < levels.size(); ++i) sound[i] = levels[i] >= threshold;
    std::vector<bool> holds(levels.size(), false);
    for (size_t from = 0; from + stretch <= levels.size(); ++from) {
        const auto first = sound.begin() + static_cast<std::ptrdiff_t>(from);
        if (static_cast<size_t>(
                std::count(first, first + static_cast<std::ptrdiff_t>(stretch), true)) < held) {
            continue;
        }
        for (size_t i = from; i < from + stretch; ++i) holds[i] = holds[i] || sound[i];
    }
    return holds;
}

}  // namespace

void SpeechFinder::add(const float* samples, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        sum_ += samples[i];
        squares_ += static_cast<double>(samples[i]) * samples[i];
        if (++samples_ % kTrimBlockSamples != 0) continue;
        const double mean = sum_ / kTrimBlockSamples;
        const double variance = std::max(0.0, squares_ / kTrimBlockSamples - mean * mean);
        levels_.push_back(std::max(kDigitalSilenceDb, 10.0 * std::log10(variance)));
        sum_ = 0.0;
        squares_ = 0.0;
    }
}

SpeechSpan SpeechFinder::span() const {
    SpeechSpan span;
    span.end = samples_;
    span.allNoise = true;
    if (levels_.empty()) return span;
    span.floorDb = floorOf(levels_);
    const double threshold =
        std::max(span.floorDb + kTrimThresholdDb, wordsLevelOf(levels_) - kTrimBelowWordsDb);
    const std::vector<bool> holds = heldSound(levels_, threshold);
    const auto first = std::find(holds.begin(), holds.end(), true);
    if (first == holds.end()) return span;
    const auto last = std::find(holds.rbegin(), holds.rend(), true);
    const size_t lead = static_cast<size_t>(kTrimLeadSeconds * kPromptRate);
    const size_t tail = static_cast<size_t>(kTrimTailSeconds * kPromptRate);
    const size_t speechBegin = static_cast<size_t>(first - holds.begin()) * kTrimBlockSamples;
    const size_t speechEnd = static_cast<size_t>(holds.rend() - last) * kTrimBlockSamples;
    span.allNoise = false;
    span.begin = speechBegin > lead ? speechBegin - lead : 0;
    span.end = std::min(samples_, speechEnd + tail);
    return span;
}

SpeechSpan findSpeech(const std::vector<float>& signal) {
    SpeechFinder finder;
    finder.add(signal.data(), signal.size());
    return finder.span();
}

}  // namespace audio
