#include "prompt_converter.h"

#include <algorithm>
#include <cmath>

#include "frame_decoder.h"
#include "loudness_level.h"
#include "loudness_meter.h"
#include "prompt_finish.h"

namespace audio {

uint64_t promptLength(uint64_t frames, uint32_t rate) {
    return rate == kPromptRate ? frames : resampledLength(frames, rate, kPromptRate);
}

PromptConverter::PromptConverter(const PcmLayout& layout, const ConvertOptions& options,
                                 ResamplerMaker makeResampler)
    : layout_(layout), options_(options) {
    if (layout.sampleRate != kPromptRate) {
        resampler_ = makeResampler(layout.sampleRate, kPromptRate);
    }
}

// Kept a tenth of a second at a time, so that --fit settles at the same
// sample whatever the size of the blocks.
constexpr size_t kSettleStep = 10 * kTrimBlockSamples;

void PromptConverter::keep(const std::vector<float>& block, bool mayStop) {
    length_ += block.size();
    for (float sample : block) resampledEnergy_ += static_cast<double>(sample) * sample;
    const size_t most = options_.trim ? kTrimWindowSamples : kPromptMaxSamples;
    // Each turn, the sample at `from` is known to follow what is kept.
    for (size_t from = 0; from < block.size();) {
        full_ = mayStop && options_.fit && settled();
        if (full_ || kept_.size() == most) return;
        const size_t count = std::min(
            {block.size() - from, most - kept_.size(), kSettleStep - kept_.size() % kSettleStep});
        append(block.data() + from, count);
        from += count;
    }
}

void PromptConverter::append(const float* samples, size_t count) {
    const size_t at = kept_.size();
    kept_.insert(kept_.end(), samples, samples + count);
    // The low end goes first: a DC offset or rumble would hide the silence
    // from the trim and spend the headroom the level is set by.
    if (options_.normalize) rumble_.run(kept_.data() + at, count);
    if (options_.trim) speech_.add(kept_.data() + at, count);
}

// Whether, with more to follow, the prompt is settled (see full()).
bool PromptConverter::settled() const {
    if (!options_.trim) return kept_.size() == kPromptMaxSamples;
    if (kept_.size() == kTrimWindowSamples) return true;
    if (kept_.size() <= kPromptMaxSamples) return false;
    const SpeechSpan span = speech_.span();
    return !span.allNoise && kept_.size() > span.begin + kPromptMaxSamples;
}

void PromptConverter::push(const uint8_t* bytes, size_t frames) {
    if (full_) return;  // all of it past the prompt
    decoded_.clear();
    decodeFrames(layout_, bytes, frames, decoded_);
    clips_.look(decoded_);
    if (!resampler_) {
        keep(decoded_, true);
        return;
    }
    for (float sample : decoded_) recordedEnergy_ += static_cast<double>(sample) * sample;
    recordedFrames_ += decoded_.size();
    resampled_.clear();
    resampler_->push(decoded_.data(), decoded_.size(), resampled_);
    keep(resampled_, true);
}

double PromptConverter::bandLossDb() const {
    // Silence loses nothing; a rate left as it is neither.
    constexpr double kSilence = 1e-12;
    if (!resampler_ || recordedFrames_ == 0 || length_ == 0) return 0.0;
    const double recorded = recordedEnergy_ / static_cast<double>(recordedFrames_);
    const double resampled = resampledEnergy_ / static_cast<double>(length_);
    if (recorded < kSilence) return 0.0;
    return 10.0 * std::log10(recorded / std::max(resampled, kSilence));
}

ConvertedPrompt PromptConverter::finish(uint64_t statedFrames) {
    // Once full, what the resampler still holds lies past the prompt.
    if (resampler_ && !full_) {
        resampled_.clear();
        resampler_->finish(resampled_);
        keep(resampled_, false);  // the recording has ended: nothing is left to stop
    }
    ConvertedPrompt result;
    result.restUnread = full_;
    result.fullLength = full_ ? promptLength(statedFrames, layout_.sampleRate) : length_;
    result.bandLossDb = bandLossDb();
    result.clippedRuns = clips_.runs();
    const bool wordsEnd = options_.trim && trim(result);
    result.cut = full_ ? !wordsEnd : result.fullLength > kPromptMaxSamples;
    // A recording may state less than it holds.
    if (full_ && result.cut && result.fullLength <= kPromptMaxSamples) result.fullLength = 0;
    // After a long trimmed lead the window may hold less than a prompt.
    if (result.cut) kept_.resize(std::min<size_t>(kept_.size(), kPromptMaxSamples));
    if (options_.normalize) result.heldByPeaks = levelLoudness(kept_).heldByPeaks;
    if (result.cut) fadeOut(kept_, kFitFadeSamples);
    result.loudness = integratedLoudness(kept_, kPromptRate);
    result.samples = toUnsigned8(kept_);
    return result;
}

// True when the prompt ends where the words do.
bool PromptConverter::trim(ConvertedPrompt& result) {
    const SpeechSpan span = speech_.span();
    result.allNoise = span.allNoise;
    result.noiseFloorDb = span.floorDb;
    if (span.allNoise) return false;
    // The words' end is seen in the whole recording, or where --fit stopped
    // reading once they ended within the prompt's most. Where the sound
    // goes on to the end of what was read, as past the window or past a
    // prompt cut by --fit, the tail stays.
    const bool wordsEnd = length_ == kept_.size() || (full_ && span.end < kept_.size() &&
                                                      span.end - span.begin <= kPromptMaxSamples);
    const size_t end = wordsEnd ? span.end : kept_.size();
    result.trimmedLead = span.begin;
    result.trimmedTail = kept_.size() - end;
    if (wordsEnd) {
        result.fullLength = end - span.begin;
    } else {
        result.fullLength -= std::min<uint64_t>(result.fullLength, span.begin);
    }
    kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(end), kept_.end());
    kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(span.begin));
    return wordsEnd;
}

}  // namespace audio
