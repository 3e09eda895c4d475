// What every recording decoder's fuzz target checks once its decoder has
// opened the bytes: the frames it gives fill their blocks, go through every
// step of the conversion, and make a prompt of the length the rate change
// gives. A damaged stream may end the recording; it never takes the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "prompt_converter.h"
#include "recording_reader.h"

namespace fuzzrun {

// A second or so at the highest rate: enough to pass every decoder's first
// frames, short enough for many inputs a second.
constexpr uint64_t kFramesTried = 200000;

// `dither` picks the converter's option from the input, so both are tried.
inline void convertWhatDecodes(const decode::OpenedRecording& opened, bool dither) {
    if (opened.reader == nullptr) return;
    decode::RecordingReader& reader = *opened.reader;
    const audio::PcmLayout layout = reader.layout();
    if (layout.sampleRate < 8000 || layout.sampleRate > 192000) return;
    audio::PromptConverter converter(layout, {dither});
    std::vector<uint8_t> block;
    uint64_t frames = 0;
    try {
        for (size_t got; frames < kFramesTried && (got = reader.next(block)) > 0; frames += got) {
            if (block.size() < got * layout.frameBytes()) std::abort();
            converter.push(block.data(), got);
        }
    } catch (const decode::DecodeError&) {
        // A damaged stream ends the recording; what came before it stands.
    }
    const audio::ConvertedPrompt prompt = converter.finish();
    if (prompt.fullLength != audio::promptLength(frames, layout.sampleRate)) std::abort();
}

}  // namespace fuzzrun
