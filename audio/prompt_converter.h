// A recording's sample frames in, the terminal's prompt out: channels mixed
// to mono, the rate brought to 8000 Hz, the level and the length seen to,
// 8-bit unsigned samples made. Frames arrive block by block; only the
// result (at most 65535 samples are kept, kTrimWindowSamples with --trim)
// and the resampler's short history stay in memory, whatever the
// recording's length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "clip_counter.h"
#include "pcm_layout.h"
#include "resampler.h"

namespace audio {

// A result longer than a prompt holds is cut to kPromptMaxSamples, its last
// 50 ms faded out. Whether a cut prompt is wanted is the caller's choice.
constexpr uint32_t kFitFadeSamples = kPromptRate / 20;

// With --trim, the silence in front is looked for in this much of the
// recording (32.8 s): a prompt that has to wait longer for its words was
// not recorded for a terminal.
constexpr uint32_t kTrimWindowSamples = 4 * kPromptMaxSamples;

struct ConvertOptions {
    bool normalize = false;  // low end removed, loudness to kTargetLoudness
    bool trim = false;       // silence before and after the words removed
};

struct ConvertedPrompt {
    std::vector<uint8_t> samples;  // 8000 Hz, 8-bit unsigned, mono
    uint64_t fullLength = 0;       // samples before any cut, after the trim
    bool cut = false;
    double loudness = 0.0;      // LUFS of the result; -infinity when silent
    bool heldByPeaks = false;   // --normalize stopped short of the target
    uint64_t clippedRuns = 0;   // in the recording
    uint64_t trimmedLead = 0;   // samples taken off the front by --trim
    uint64_t trimmedTail = 0;   // and off the end
    bool allNoise = false;      // --trim found no words and took nothing off
    double noiseFloorDb = 0.0;  // as --trim found it
    // How much weaker the prompt's sound is than the recording's, in dB, as
    // the mean power of each: what lay above 4000 Hz, which 8000 samples a
    // second cannot carry, is gone. 0 when the rate needed no change.
    double bandLossDb = 0.0;
};

// A band loss this large means most of the recording's sound lay above
// what the terminal plays: what is left is not the recording.
constexpr double kMostlyAboveBandDb = 10.0;

class PromptConverter {
public:
    // `makeResampler` gives the rate converter; the default is the build's.
    using ResamplerMaker = std::unique_ptr<Resampler> (*)(uint32_t, uint32_t);
    PromptConverter(const PcmLayout& layout, const ConvertOptions& options,
                    ResamplerMaker makeResampler = &audio::makeResampler);

    // Takes the next `frames` frames at `bytes` (frameBytes() each).
    void push(const uint8_t* bytes, size_t frames);
    ConvertedPrompt finish();

private:
    void keep(const std::vector<float>& block);
    void trim(ConvertedPrompt& result);
    double bandLossDb() const;

    PcmLayout layout_;
    ConvertOptions options_;
    std::unique_ptr<Resampler> resampler_;  // null when the rate is already right
    std::vector<float> decoded_;
    std::vector<float> resampled_;
    std::vector<float> kept_;
    ClipCounter clips_;
    uint64_t length_ = 0;
    // The power of the recording and of what its resampling made, summed.
    double recordedEnergy_ = 0.0;
    uint64_t recordedFrames_ = 0;
    double resampledEnergy_ = 0.0;
};

// The length in samples at 8000 Hz that `frames` frames at `rate` make.
uint64_t promptLength(uint64_t frames, uint32_t rate);

}  // namespace audio
