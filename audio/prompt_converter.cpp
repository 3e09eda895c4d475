#include "prompt_converter.h"

#include <algorithm>
#include <cmath>

#include "frame_decoder.h"
#include "loudness_level.h"
#include "loudness_meter.h"
#include "prompt_finish.h"
#include "silence_trim.h"
#include "speech_highpass.h"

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

void PromptConverter::keep(const std::vector<float>& block) {
    length_ += block.size();
    for (float sample : block) resampledEnergy_ += static_cast<double>(sample) * sample;
    const size_t most = options_.trim ? kTrimWindowSamples : kPromptMaxSamples;
    const size_t room = most - std::min<size_t>(kept_.size(), most);
    kept_.insert(kept_.end(), block.begin(),
                 block.begin() + static_cast<std::ptrdiff_t>(std::min(room, block.size())));
}

void PromptConverter::push(const uint8_t* bytes, size_t frames) {
    decoded_.clear();
    decodeFrames(layout_, bytes, frames, decoded_);
    clips_.look(decoded_);
    if (!resampler_) {
        keep(decoded_);
        return;
    }
    for (float sample : decoded_) recordedEnergy_ += static_cast<double>(sample) * sample;
    recordedFrames_ += decoded_.size();
    resampled_.clear();
    resampler_->push(decoded_.data(), decoded_.size(), resampled_);
    keep(resampled_);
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

ConvertedPrompt PromptConverter::finish() {
    if (resampler_) {
        resampled_.clear();
        resampler_->finish(resampled_);
        keep(resampled_);
    }
    ConvertedPrompt result;
    result.fullLength = length_;
    result.bandLossDb = bandLossDb();
    result.clippedRuns = clips_.runs();
    // The low end goes first: a DC offset or rumble would hide the silence
    // from the trim and spend the headroom the level is set by.
    if (options_.normalize) removeRumble(kept_);
    if (options_.trim) trim(result);
    result.cut = result.fullLength > kPromptMaxSamples;
    // After a long trimmed lead the window may hold less than a prompt.
    if (result.cut) kept_.resize(std::min<size_t>(kept_.size(), kPromptMaxSamples));
    if (options_.normalize) result.heldByPeaks = levelLoudness(kept_).heldByPeaks;
    if (result.cut) fadeOut(kept_, kFitFadeSamples);
    result.loudness = integratedLoudness(kept_, kPromptRate);
    result.samples = toUnsigned8(kept_);
    return result;
}

void PromptConverter::trim(ConvertedPrompt& result) {
    const SpeechSpan span = findSpeech(kept_);
    result.allNoise = span.allNoise;
    result.noiseFloorDb = span.floorDb;
    if (span.allNoise) return;
    // Past the window the recording's end was never seen: its tail stays.
    const bool wholeSeen = length_ == kept_.size();
    const size_t end = wholeSeen ? span.end : kept_.size();
    result.trimmedLead = span.begin;
    result.trimmedTail = kept_.size() - end;
    result.fullLength = length_ - span.begin - (kept_.size() - end);
    kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(end), kept_.end());
    kept_.erase(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(span.begin));
}

}  // namespace audio
