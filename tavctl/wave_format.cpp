/*
 * Finds the format chunk of a WAV file in memory, reads its fields, and tests or words the result.
 * parseWaveFormat walks the chunks and returns a default WaveFormat when none can be read, which
 * the other functions recognise by stated being false. Nothing here looks at the samples.
 */
#include "wave_format.h"

#include <cstdio>
#include <cstring>

#include "byte_order.h"

namespace tavctl {
namespace {

constexpr uint16_t kEncodingExtensible = 0xFFFE;
constexpr size_t kRiffHeader = 12;  // "RIFF", size, "WAVE"
constexpr size_t kChunkHeader = 8;  // tag, size
constexpr size_t kFormatMinimum = 16;
constexpr size_t kSubFormatAt = 24;  // within an extensible format chunk

bool tagIs(const uint8_t* at, const char* tag) { return std::memcmp(at, tag, 4) == 0; }

// The chunk must hold at least kFormatMinimum bytes, which the caller checks; the last fixed field
// read ends at byte 16.
WaveFormat readFormatChunk(const uint8_t* chunk, size_t size) {
    WaveFormat format;
    format.stated = true;
    format.encoding = proto::getU16(chunk);
    format.channels = proto::getU16(chunk + 2);
    format.sampleRate = proto::getU32(chunk + 4);
    format.sampleBits = proto::getU16(chunk + 14);
    // An extensible chunk keeps the real encoding in the first two bytes of its sub-format, so 26
    // bytes are needed. A shorter one keeps 0xFFFE.
    if (format.encoding == kEncodingExtensible && size >= kSubFormatAt + 2) {
        format.encoding = proto::getU16(chunk + kSubFormatAt);
    }
    return format;
}

}  // namespace

WaveFormat parseWaveFormat(const uint8_t* bytes, size_t length) {
    if (length < kRiffHeader || !tagIs(bytes, "RIFF") || !tagIs(bytes + 8, "WAVE")) return {};
    size_t at = kRiffHeader;
    // at never exceeds length, so the subtraction cannot wrap. The walk is bounded by length, not
    // by the size in the RIFF header.
    while (length - at >= kChunkHeader) {
        const uint32_t size = proto::getU32(bytes + at + 4);
        const size_t body = at + kChunkHeader;
        if (tagIs(bytes + at, "fmt ")) {
            // A format chunk that is too short or runs past the data ends the search; no later one
            // is tried.
            if (size < kFormatMinimum || size > length - body) return {};
            return readFormatChunk(bytes + body, size);
        }
        // Chunks are word aligned: an odd size is followed by a pad byte.
        const uint64_t next = static_cast<uint64_t>(body) + size + (size & 1);
        // The sum is 64 bits wide so that a huge size cannot wrap and send the walk backwards. A
        // body at 44 with size 5 gives 50, pad byte included.
        if (next > length) break;
        at = static_cast<size_t>(next);
    }
    return {};
}

// All five conditions must hold: 8000 Hz, 8-bit mono PCM, actually stated.
bool isTerminalFormat(const WaveFormat& format) {
    return format.stated && format.encoding == kEncodingPcm && format.sampleRate == 8000 &&
           format.sampleBits == 8 && format.channels == 1;
}

std::string encodingName(uint16_t encoding) {
    switch (encoding) {
        case kEncodingPcm:
            return "PCM";
        case 3:
            return "IEEE float";
        case 6:
            return "A-law";
        case 7:
            return "mu-law";
        default:
            break;
    }
    char text[24];
    std::snprintf(text, sizeof text, "format 0x%04X", encoding);
    return text;
}

std::string describeFormat(const WaveFormat& format) {
    if (!format.stated) return "not stated";
    // 8-bit PCM samples are unsigned in a WAV file, wider ones signed.
    const char* sign = format.encoding != kEncodingPcm ? ""
                       : format.sampleBits == 8        ? " unsigned"
                                                       : " signed";
    char text[128];
    // Gives, for example, "8000 Hz, 8-bit unsigned, mono, PCM". The temporary strings behind
    // c_str() live until the call has finished.
    std::snprintf(text, sizeof text, "%lu Hz, %u-bit%s, %s, %s",
                  static_cast<unsigned long>(format.sampleRate), format.sampleBits, sign,
                  format.channels == 1   ? "mono"
                  : format.channels == 2 ? "stereo"
                                         : (std::to_string(format.channels) + " channels").c_str(),
                  encodingName(format.encoding).c_str());
    return text;
}

}  // namespace tavctl
