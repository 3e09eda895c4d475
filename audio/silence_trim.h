// --trim: the silence or room noise before and after the words taken off,
// so that a prompt speaks as soon as the terminal plays it.
#pragma once

#include <cstddef>
#include <vector>

#include "pcm_layout.h"

namespace audio {

// What is kept beside the words: a breath of lead-in, and a longer tail for
// a voice's decay and the room's echo, which a hard stop would cut short.
constexpr double kTrimLeadSeconds = 0.1;
constexpr double kTrimTailSeconds = 0.2;

// The signal is judged in blocks of 10 ms, by each one's RMS level about its
// own mean (a DC offset is no sound).
constexpr size_t kTrimBlockSamples = kPromptRate / 100;

// A block is sound when it is both kTrimThresholdDb over the noise floor
// (the level of the quietest blocks) and at most kTrimBelowWordsDb under
// the words' loudest.
//
// 12 dB over the floor: above the ups and downs of room noise, below the
// softest consonant that starts a word.
constexpr double kTrimThresholdDb = 12.0;
// 40 dB under the words: where the pauses are digitally silent (a speech
// synthesizer, an edited recording) the floor is no measure of what is
// heard, and a hiss far under the words would count as sound. Once
// --normalize has brought the words to -18 LUFS, what lies 40 dB under
// their loudest 10 ms is below the 8-bit dither floor: the terminal plays
// nothing of it.
constexpr double kTrimBelowWordsDb = 40.0;

// The level digital silence is taken to have, far below any room.
constexpr double kDigitalSilenceDb = -100.0;

struct SpeechSpan {
    size_t begin = 0;       // first sample kept
    size_t end = 0;         // one past the last
    bool allNoise = false;  // nothing rose above the floor: keep it all
    double floorDb = 0.0;   // the noise floor, dB of full scale
};

// Finds the words of an 8000 Hz signal that arrives piece by piece: only the
// level of each block is kept, so the words can be judged again after each
// piece at little cost.
class SpeechFinder {
public:
    void add(const float* samples, size_t count);
    size_t size() const { return samples_; }  // samples added

    // Where the words lie in what has been added, with the margins. Sound
    // counts as words when it holds for 30 ms of any 50: a click does not,
    // nor does it set the words' level.
    SpeechSpan span() const;

private:
    std::vector<double> levels_;  // of each whole block
    size_t samples_ = 0;
    double sum_ = 0.0;      // of the block being filled
    double squares_ = 0.0;  // and of its squares
};

// The span of the whole of `signal`, at 8000 Hz.
SpeechSpan findSpeech(const std::vector<float>& signal);

}  // namespace audio
