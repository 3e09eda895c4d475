// The WAV reader's chunk walk as the Windows decoder of WAV codecs takes it:
// the whole "fmt " chunk, whose codec fields follow the common ones, and an
// RF64 file's data size past 4 GB from its "ds64" chunk.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "wave_format.h"

namespace {

using Bytes = std::vector<uint8_t>;

void putLe(Bytes& bytes, uint64_t value, int count) {
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A chunk of `size` as its header states it, with `body` (which may be cut).
Bytes chunk(const char* tag, uint32_t size, const Bytes& body) {
    Bytes bytes(tag, tag + 4);
    putLe(bytes, size, 4);
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

Bytes chunk(const char* tag, const Bytes& body) {
    return chunk(tag, static_cast<uint32_t>(body.size()), body);
}

// IMA ADPCM, mono, 8000 Hz: the common fields, cbSize 2, samples per block.
Bytes imaFormat(size_t padTo = 20) {
    Bytes body;
    putLe(body, 0x0011, 2);
    putLe(body, 1, 2);
    putLe(body, 8000, 4);
    putLe(body, 4055, 4);
    putLe(body, 256, 2);
    putLe(body, 4, 2);
    putLe(body, 2, 2);
    putLe(body, 505, 2);
    body.resize(padTo, 0);
    return body;
}

Bytes file(const char* riff, const std::vector<Bytes>& chunks) {
    Bytes bytes(riff, riff + 4);
    putLe(bytes, 0xFFFFFFFF, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E'});
    for (const Bytes& each : chunks) bytes.insert(bytes.end(), each.begin(), each.end());
    return bytes;
}

Bytes ds64(uint64_t dataSize) {
    Bytes body;
    putLe(body, dataSize + 100, 8);  // the RIFF size
    putLe(body, dataSize, 8);
    putLe(body, dataSize / 2, 8);  // the sample count
    putLe(body, 0, 4);             // no table
    return body;
}

wavfile::WaveChunks walk(const Bytes& bytes) {
    return wavfile::readWaveChunks(wavfile::readerOfBytes(bytes.data(), bytes.size()));
}

struct Case {
    const char* what;
    Bytes bytes;
    bool rf64;
    bool stated;
    size_t formatChunk;  // bytes kept
    uint64_t dataSize;
};

TEST(WaveChunks, TheDecoderGetsTheWholeFormatChunkAndRf64Sizes) {
    const uint64_t fiveGb = 5ull << 30;
    const Case cases[] = {
        {"WAV, IMA ADPCM", file("RIFF", {chunk("fmt ", imaFormat()), chunk("data", 4, {})}), false,
         true, 20, 4},
        {"RF64, size in ds64",
         file("RF64", {chunk("ds64", ds64(fiveGb)), chunk("fmt ", imaFormat()),
                       chunk("data", 0xFFFFFFFF, {})}),
         true, true, 20, fiveGb},
        {"RF64, size in its data chunk",
         file("RF64",
              {chunk("ds64", ds64(fiveGb)), chunk("fmt ", imaFormat()), chunk("data", 40, {})}),
         true, true, 20, 40},
        {"a format chunk larger than any codec's",
         file("RIFF", {chunk("fmt ", imaFormat(2000)), chunk("data", 4, {})}), false, true, 0, 4},
        {"a format chunk cut short", file("RIFF", {chunk("fmt ", 20, Bytes(imaFormat(12)))}), false,
         false, 0, 0},
    };
    for (const Case& c : cases) {
        const wavfile::WaveChunks chunks = walk(c.bytes);
        EXPECT_EQ(chunks.rf64, c.rf64) << c.what;
        EXPECT_EQ(chunks.layout.format.stated, c.stated) << c.what;
        EXPECT_EQ(chunks.formatChunk.size(), c.formatChunk) << c.what;
        EXPECT_EQ(chunks.dataSize, c.dataSize) << c.what;
        if (c.formatChunk > 0) {
            EXPECT_EQ(chunks.formatChunk, imaFormat()) << c.what;
            EXPECT_EQ(chunks.layout.format.encoding, 0x0011) << c.what;
        }
    }
}

TEST(WaveChunks, TheHeaderCheckSeesNoLayoutInAnRf64File) {
    const Bytes rf64 = file("RF64", {chunk("ds64", ds64(64)), chunk("fmt ", imaFormat()),
                                     chunk("data", 0xFFFFFFFF, {})});
    const wavfile::WaveLayout layout =
        wavfile::readWaveLayout(wavfile::readerOfBytes(rf64.data(), rf64.size()));
    EXPECT_FALSE(layout.format.stated);
    EXPECT_FALSE(layout.dataFound);
}

}  // namespace
