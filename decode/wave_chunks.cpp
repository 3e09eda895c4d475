/*
 * Walks the chunks of a RIFF or RF64 WAVE file to find its format bytes and where its samples lie,
 * and picks the fields out of those format bytes. The walk reads chunk headers and skips bodies it
 * does not need, so sample data is never loaded. `found` is set only when both the format and the
 * data chunk turned up.
 */
#include "wave_chunks.h"

#include <cstring>

namespace decode {
namespace {

constexpr size_t kChunkHeader = 8;
// In an RF64 file this size says that the real one, too large for 32 bits, stands in the ds64
// chunk.
constexpr uint32_t kSizeInDs64 = 0xFFFFFFFF;
constexpr size_t kFormatCommon = 18;  // WAVEFORMATEX, its cbSize included

uint32_t u32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

uint16_t u16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

bool readAt(ByteSource& source, uint64_t offset, uint8_t* into, size_t count) {
    return source.seek(offset) && source.read(into, count) == count;
}

}  // namespace

WaveChunks findWaveChunks(ByteSource& source) {
    WaveChunks chunks;
    uint8_t header[12];
    if (!readAt(source, 0, header, sizeof header) || std::memcmp(header + 8, "WAVE", 4) != 0) {
        return chunks;
    }
    const bool rf64 = std::memcmp(header, "RF64", 4) == 0;
    if (!rf64 && std::memcmp(header, "RIFF", 4) != 0) return chunks;
    uint64_t ds64DataSize = 0;
    bool dataFound = false;
    uint8_t chunk[kChunkHeader];
    // Ends once both chunks are found, in either order, or when no whole chunk header is left to
    // read.
    for (uint64_t at = sizeof header;
         !(dataFound && !chunks.format.empty()) && readAt(source, at, chunk, kChunkHeader);) {
        const uint32_t size = u32(chunk + 4);
        const uint64_t body = at + kChunkHeader;
        uint8_t sizes[16];
        if (rf64 && std::memcmp(chunk, "ds64", 4) == 0 && size >= 16 &&
            readAt(source, body, sizes, sizeof sizes)) {
            ds64DataSize = u32(sizes + 8) | static_cast<uint64_t>(u32(sizes + 12)) << 32;
        } else if (std::memcmp(chunk, "fmt ", 4) == 0 && chunks.format.empty()) {
            if (size < 16 || size > kLargestFormatChunk) return chunks;
            // A 16-byte format chunk lacks cbSize; padding it to 18 with zeros makes that field
            // read as 0.
            chunks.format.assign(size < kFormatCommon ? kFormatCommon : size, 0);
            if (!readAt(source, body, chunks.format.data(), size)) return chunks;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !dataFound) {
            dataFound = true;
            chunks.dataOffset = body;
            chunks.dataSize = rf64 && size == kSizeInDs64 ? ds64DataSize : size;
        }
        // Chunks are word aligned: an odd size is followed by a pad byte.
        at = body + size + (size & 1);
    }
    // A file cut short holds less than its header states.
    const uint64_t held = source.size() > chunks.dataOffset ? source.size() - chunks.dataOffset : 0;
    // With 1000 bytes stated but 600 after the data offset, the size becomes 600.
    if (chunks.dataSize > held) chunks.dataSize = held;
    chunks.found = dataFound && !chunks.format.empty();
    return chunks;
}

FormatFields formatFields(const std::vector<uint8_t>& format) {
    FormatFields fields;
    // Too short a format leaves the fields at their defaults, and the reads below stay within 18
    // bytes.
    if (format.size() < kFormatCommon) return fields;
    fields.tag = u16(format.data());
    fields.channels = u16(format.data() + 2);
    fields.sampleRate = u32(format.data() + 4);
    fields.blockAlign = u16(format.data() + 12);
    fields.sampleBits = u16(format.data() + 14);
    return fields;
}

}  // namespace decode
