/*
 * Finds the format and the samples of a WAV file by hopping from chunk header to chunk header, and
 * puts the format into words. readWaveChunks does the walk; readWaveLayout and parseWaveFormat
 * narrow its result. File access goes through a ReadAt function, which readerOf and readerOfBytes
 * make for streams and memory, so one walk serves both. A count lower than asked for means the
 * file ended or the read failed, and the parsing code checks for it after each read.
 */
#include "wave_format.h"

#include <cstdio>
#include <cstring>

#include "byte_order.h"

namespace wavfile {
namespace {

constexpr uint16_t kEncodingExtensible = 0xFFFE;
constexpr size_t kRiffHeader = 12;  // "RIFF", size, "WAVE"
constexpr size_t kChunkHeader = 8;  // tag, size
constexpr size_t kFormatMinimum = 16;
constexpr size_t kSubFormatAt = 24;  // within an extensible format chunk
constexpr uint32_t kSizeInDs64 = 0xFFFFFFFF;
constexpr size_t kDs64Sizes = 16;  // the RIFF size, then the data size

bool tagIs(const uint8_t* at, const char* tag) { return std::memcmp(at, tag, 4) == 0; }

constexpr size_t kFormatLargest = 40;  // an extensible format chunk

WaveFormat readFormatChunk(const uint8_t* chunk, size_t size) {
    WaveFormat format;
    format.stated = true;
    format.encoding = proto::getU16(chunk);
    format.channels = proto::getU16(chunk + 2);
    format.sampleRate = proto::getU32(chunk + 4);
    format.byteRate = proto::getU32(chunk + 8);
    format.blockAlign = proto::getU16(chunk + 12);
    format.sampleBits = proto::getU16(chunk + 14);
    // An extensible chunk carries its real format tag in the first two bytes of the sub-format. A
    // chunk too short to hold them keeps 0xFFFE as its encoding.
    if (format.encoding == kEncodingExtensible && size >= kSubFormatAt + 2) {
        format.extensible = true;
        format.encoding = proto::getU16(chunk + kSubFormatAt);
    }
    return format;
}

// The "fmt " chunk of `size` bytes whose body starts at `body`: its format,
// and the body itself where it is not larger than any codec makes it.
void readFormatAt(const ReadAt& read, uint64_t body, uint32_t size, WaveChunks& chunks) {
    const bool whole = size <= kLargestFormatChunk;
    // For an oversized chunk 40 bytes are enough, as readFormatChunk looks at nothing past byte
    // 25: a stated size of 5000 costs a 40-byte buffer.
    std::vector<uint8_t> chunk(whole ? size : kFormatLargest);
    // A return here leaves format.stated false, which tells the walk to stop. The minimum of 16
    // guarantees the fields up to sampleBits, which are decoded without further checks.
    if (size < kFormatMinimum || read(body, chunk.data(), chunk.size()) != chunk.size()) return;
    // The whole chunk must be there, not only the part read here.
    uint8_t last;
    if (read(body + size - 1, &last, 1) != 1) return;
    chunks.layout.format = readFormatChunk(chunk.data(), chunk.size());
    if (whole) chunks.formatChunk = std::move(chunk);
}

// The data size an RF64 file's "ds64" chunk states.
uint64_t readDs64At(const ReadAt& read, uint64_t body, uint32_t size) {
    uint8_t sizes[kDs64Sizes];
    if (size < kDs64Sizes || read(body, sizes, kDs64Sizes) != kDs64Sizes) return 0;
    // The low half comes first: a low half of 0 and a high half of 1 make 4294967296 bytes.
    return proto::getU32(sizes + 8) | static_cast<uint64_t>(proto::getU32(sizes + 12)) << 32;
}

}  // namespace

ReadAt readerOf(std::istream& file) {
    return [&file](uint64_t offset, uint8_t* into, size_t count) {
        // A short read at the end of the file sets the stream's error flags, and unless they are
        // cleared the reads after it would fail too.
        file.clear();
        file.seekg(static_cast<std::streamoff>(offset));
        file.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(count));
        return static_cast<size_t>(file.gcount());
    };
}

ReadAt readerOfBytes(const uint8_t* bytes, size_t length) {
    return [bytes, length](uint64_t offset, uint8_t* into, size_t count) {
        if (offset >= length) return size_t{0};
        const size_t available = static_cast<size_t>(length - offset);
        const size_t taken = count < available ? count : available;
        std::memcpy(into, bytes + offset, taken);
        return taken;
    };
}

WaveChunks readWaveChunks(const ReadAt& read) {
    WaveChunks chunks;
    WaveLayout& layout = chunks.layout;
    uint8_t header[kRiffHeader];
    if (read(0, header, kRiffHeader) != kRiffHeader || !tagIs(header + 8, "WAVE")) return chunks;
    chunks.rf64 = tagIs(header, "RF64");
    if (!chunks.rf64 && !tagIs(header, "RIFF")) return chunks;
    uint64_t ds64DataSize = 0;
    bool formatFound = false;
    uint64_t at = kRiffHeader;
    uint8_t chunk[kChunkHeader];
    // The two chunks may come in either order. Each turn moves at forward by at least 8 bytes, so
    // a file lacking one of them ends the walk with a short chunk header.
    while (!(formatFound && layout.dataFound) && read(at, chunk, kChunkHeader) == kChunkHeader) {
        const uint32_t size = proto::getU32(chunk + 4);
        const uint64_t body = at + kChunkHeader;
        if (chunks.rf64 && tagIs(chunk, "ds64")) {
            ds64DataSize = readDs64At(read, body, size);
        } else if (tagIs(chunk, "fmt ") && !formatFound) {
            readFormatAt(read, body, size, chunks);
            if (!layout.format.stated) return chunks;
            formatFound = true;
        } else if (tagIs(chunk, "data") && !layout.dataFound) {
            layout.dataFound = true;
            layout.dataOffset = body;
            layout.dataSize = size;
            // In an RF64 file the size 0xFFFFFFFF refers to ds64, whose value must have been read
            // by now; without one it is 0. layout.dataSize keeps the number as stated.
            chunks.dataSize = chunks.rf64 && size == kSizeInDs64 ? ds64DataSize : size;
        }
        // Chunks are word aligned: an odd size is followed by a pad byte.
        at = body + size + (size & 1);
    }
    return chunks;
}

WaveLayout readWaveLayout(const ReadAt& read) {
    const WaveChunks chunks = readWaveChunks(read);
    // An RF64 file yields an empty layout, with neither format nor data, so that its 32-bit
    // dataSize is not taken for the real size.
    return chunks.rf64 ? WaveLayout{} : chunks.layout;
}

WaveFormat parseWaveFormat(const uint8_t* bytes, size_t length) {
    return readWaveLayout(readerOfBytes(bytes, length)).format;
}

bool isTerminalFormat(const WaveFormat& format) {
    // For an extensible file encoding is already the sub-format's, so such a file can pass.
    // byteRate and blockAlign are not compared.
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
    // The string built for other channel counts is a temporary that lives until this whole
    // statement ends, so its c_str stays valid during the call.
    std::snprintf(text, sizeof text, "%lu Hz, %u-bit%s, %s, %s",
                  static_cast<unsigned long>(format.sampleRate), format.sampleBits, sign,
                  format.channels == 1   ? "mono"
                  : format.channels == 2 ? "stereo"
                                         : (std::to_string(format.channels) + " channels").c_str(),
                  encodingName(format.encoding).c_str());
    return text;
}

}  // namespace wavfile
