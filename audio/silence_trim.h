// --trim: the silence or room noise before and after the words taken off,
// so that a prompt speaks as soon as the terminal plays it.
#pragma once

#include <cstddef>
#include <vector>

namespace audio {

// What is kept beside the words: a breath of lead-in, and a longer tail for
// a voice's decay and the room's echo, which a hard stop would cut short.
constexpr double kTrimLeadSeconds = 0.1;
constexpr double kTrimTailSeconds = 0.2;

struct SpeechSpan {
    size_t begin = 0;       // first sample kept
    size_t end = 0;         // one past the last
    bool allNoise = false;  // nothing rose above the floor: keep it all
    double floorDb = 0.0;   // the noise floor, dB of full scale
};

// Where the words of 8000 Hz `signal` lie, with the margins. The noise floor
// is the level of the quietest 10 ms blocks; a block kTrimThresholdDb above
// it is sound, not noise. A DC offset does not count as sound.
SpeechSpan findSpeech(const std::vector<float>& signal);

// 12 dB over the floor: above the ups and downs of room noise, below the
// softest consonant that starts a word.
constexpr double kTrimThresholdDb = 12.0;

}  // namespace audio
