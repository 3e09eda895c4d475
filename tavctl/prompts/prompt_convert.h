// One recording into one prompt file the terminal plays: the header read
// with tavctl's WAV reader, the samples streamed through the conversion
// core, the result written whole or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wave_format.h"

namespace tavctl {

struct ConvertRequest {
    std::string input;
    std::string output;
    bool fit = false;        // cut a longer result instead of refusing it
    bool normalize = false;  // bring the loudness to the common level
    bool trim = false;       // take the silence off before and after the words
    bool hold = false;       // keep the prompt file in the outcome; the caller writes it
};

struct ConvertOutcome {
    bool ok = false;
    std::string message;                // the report line when ok, else why it failed
    std::vector<std::string> warnings;  // made, but worth a look
    std::vector<uint8_t> file;          // with `hold`: the prompt file's bytes
    bool interrupted = false;           // Ctrl-C stopped it; nothing was written
};

// Ctrl-C (counted by an InterruptGuard the caller holds) stops the reading
// between two blocks, and the prompt is then not written.
ConvertOutcome convertPrompt(const ConvertRequest& request);

// The length at 8000 Hz of the prompt made from the recording laid out as
// `wave` in a file of `fileSize` bytes: its data chunk as far as the file
// holds it. Longer than audio::kPromptMaxSamples needs --fit.
uint64_t promptLengthOf(const wavfile::WaveLayout& wave, uint64_t fileSize);

}  // namespace tavctl
