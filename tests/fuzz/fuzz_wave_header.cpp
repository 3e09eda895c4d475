// The WAV reader (wavfile/) and the conversion core on any bytes: the header walk
// must agree with the format check's view of the same bytes, and whatever
// frames a file states, the prompt made of them has the length the rate
// change gives (less what a trim takes off), at most 65535 samples.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "prompt_converter.h"
#include "wave_format.h"

namespace {

bool convertible(const wavfile::WaveFormat& f) {
    const bool sizeOk =
        f.encoding == wavfile::kEncodingFloat
            ? f.sampleBits == 32
            : f.encoding == wavfile::kEncodingPcm && (f.sampleBits == 8 || f.sampleBits == 16 ||
                                                      f.sampleBits == 24 || f.sampleBits == 32);
    return sizeOk && (f.channels == 1 || f.channels == 2) && f.sampleRate >= 8000 &&
           f.sampleRate <= 192000;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const wavfile::WaveLayout layout = wavfile::readWaveLayout(wavfile::readerOfBytes(data, size));
    const wavfile::WaveFormat format = wavfile::parseWaveFormat(data, size);
    if (layout.format.stated != format.stated || layout.format.sampleRate != format.sampleRate ||
        layout.format.encoding != format.encoding) {
        std::abort();
    }
    // The walk the Windows decoder takes keeps a format chunk only where it
    // states a format, and never more of it than it allows.
    const wavfile::WaveChunks chunks = wavfile::readWaveChunks(wavfile::readerOfBytes(data, size));
    if (chunks.formatChunk.size() > wavfile::kLargestFormatChunk ||
        (!chunks.formatChunk.empty() && !chunks.layout.format.stated)) {
        std::abort();
    }
    if (!layout.dataFound || !convertible(layout.format)) return 0;
    if (layout.dataOffset > size) return 0;

    audio::PcmLayout pcm;
    pcm.kind = layout.format.encoding == wavfile::kEncodingFloat ? audio::SampleKind::Float
               : layout.format.sampleBits == 8 ? audio::SampleKind::UnsignedInteger
                                               : audio::SampleKind::SignedInteger;
    pcm.containerBits = layout.format.sampleBits;
    pcm.channels = layout.format.channels;
    pcm.sampleRate = layout.format.sampleRate;
    const size_t available = size - static_cast<size_t>(layout.dataOffset);
    const size_t frames =
        (layout.dataSize < available ? layout.dataSize : available) / pcm.frameBytes();
    const bool trim = (size & 2) != 0;
    audio::PromptConverter converter(pcm, {(size & 1) != 0, trim});
    // In two pieces, as the file is read block by block.
    const size_t first = frames / 2;
    converter.push(data + layout.dataOffset, first);
    converter.push(data + layout.dataOffset + first * pcm.frameBytes(), frames - first);
    const audio::ConvertedPrompt prompt = converter.finish();
    const uint64_t length = audio::promptLength(frames, pcm.sampleRate);
    // A trim only ever takes samples off.
    if (trim ? prompt.fullLength > length : prompt.fullLength != length) std::abort();
    const uint64_t kept = prompt.fullLength < 65535 ? prompt.fullLength : 65535;
    if (prompt.samples.size() != kept) std::abort();
    return 0;
}
