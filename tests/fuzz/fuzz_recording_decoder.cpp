// The host's decoder (FFmpeg reading from memory through the same byte
// source a file is read through) and the conversion core behind it, on any
// bytes: whatever a file claims to be, it is refused or decoded, and the
// prompt made of what decodes has the length the rate change gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ffmpeg_reader.h"
#include "prompt_converter.h"

namespace {

// A second or so at the highest rate: enough to pass every decoder's first
// frames, short enough for many inputs a second.
constexpr uint64_t kFramesTried = 200000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    decode::OpenedRecording opened = decode::openWithFfmpeg(decode::memorySource(data, size));
    if (opened.reader == nullptr) return 0;
    decode::RecordingReader& reader = *opened.reader;
    const audio::PcmLayout layout = reader.layout();
    if (layout.sampleRate < 8000 || layout.sampleRate > 192000) return 0;
    audio::PromptConverter converter(layout, {(size & 1) != 0});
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
    return 0;
}
