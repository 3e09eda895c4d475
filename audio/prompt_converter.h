// A recording's sample frames in, the terminal's prompt out: channels mixed
// to mono, the rate brought to 8000 Hz, the level and the length seen to,
// 8-bit unsigned samples made. Frames arrive block by block; only the
// result (at most 65535 samples are kept, kTrimWindowSamples with --trim)
// and the resampler's short history stay in memory, whatever the
// recording's length. With `fit` the caller may stop at full(): what is
// still to come would be cut off.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "clip_counter.h"
#include "pcm_layout.h"
#include "resampler.h"
#include "silence_trim.h"
#include "speech_highpass.h"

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
    bool fit = false;        // a longer result cut to kPromptMaxSamples
};

struct ConvertedPrompt {
    std::vector<uint8_t> samples;  // 8000 Hz, 8-bit unsigned, mono
    // Samples before any cut, after the trim. When the reading stopped at
    // full(), by the length the recording states; 0 when it states none (or
    // less than was read).
    uint64_t fullLength = 0;
    bool cut = false;
    bool restUnread = false;    // the reading stopped at full()
    double loudness = 0.0;      // LUFS of the result; -infinity when silent
    bool heldByPeaks = false;   // --normalize stopped short of the target
    uint64_t clippedRuns = 0;   // in the recording
    uint64_t trimmedLead = 0;   // samples taken off the front by --trim
    uint64_t trimmedTail = 0;   // and off the end of what was read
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

    // With `fit`: the prompt is settled, and what is still to come would be
    // cut off, so the caller need read no further. Without trim, that is
    // once the prompt holds its most and more follows. With trim, once it
    // holds its most from its start, 0.1 s before the words (as judged by
    // what has been read): if the sound goes on to that point, the prompt
    // is cut there, and a cut prompt has no end to trim; if the words end
    // before it, the prompt ends 0.2 s after them, and words that start
    // after it would not fit. Or once the window is read, with more after.
    bool full() const { return full_; }

    // `statedFrames`: the frames the recording states it holds, 0 when it
    // states none; only a prompt whose reading stopped at full() needs it,
    // for the length it was cut from.
    ConvertedPrompt finish(uint64_t statedFrames = 0);

private:
    // `mayStop`: the prompt may settle here, with the reading to stop.
    void keep(const std::vector<float>& block, bool mayStop);
    void append(const float* samples, size_t count);
    bool settled() const;
    bool trim(ConvertedPrompt& result);
    double bandLossDb() const;

    PcmLayout layout_;
    ConvertOptions options_;
    std::unique_ptr<Resampler> resampler_;  // null when the rate is already right
    std::vector<float> decoded_;
    std::vector<float> resampled_;
    std::vector<float> kept_;
    RumbleFilter rumble_;  // with normalize, run over kept_ as it grows
    SpeechFinder speech_;  // with trim, fed kept_ as it grows
    bool full_ = false;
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
