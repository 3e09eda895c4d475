#include "prompt_converter.h"

#include <algorithm>

#include "frame_decoder.h"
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

void PromptConverter::keep(const std::vector<float>& block) {
    length_ += block.size();
    const size_t room = kPromptMaxSamples - std::min<size_t>(kept_.size(), kPromptMaxSamples);
    kept_.insert(kept_.end(), block.begin(),
                 block.begin() + static_cast<std::ptrdiff_t>(std::min(room, block.size())));
}

void PromptConverter::push(const uint8_t* bytes, size_t frames) {
    decoded_.clear();
    decodeFrames(layout_, bytes, frames, decoded_);
    if (!resampler_) {
        keep(decoded_);
        return;
    }
    resampled_.clear();
    resampler_->push(decoded_.data(), decoded_.size(), resampled_);
    keep(resampled_);
}

ConvertedPrompt PromptConverter::finish() {
    if (resampler_) {
        resampled_.clear();
        resampler_->finish(resampled_);
        keep(resampled_);
    }
    ConvertedPrompt result;
    result.fullLength = length_;
    result.cut = length_ > kept_.size();
    if (options_.normalize) scaleToPeak(kept_, kNormalizedPeakDb);
    if (result.cut) fadeOut(kept_, kFitFadeSamples);
    result.samples = toUnsigned8(kept_);
    return result;
}

}  // namespace audio
