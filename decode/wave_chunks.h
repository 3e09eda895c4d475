// Where a WAV or RF64 file keeps its format and its samples, for a decoder
// that needs the whole "fmt " chunk (a codec's own fields follow the common
// ones) and a data chunk past 4 GB (RF64 states its size in "ds64").
#pragma once

#include <cstdint>
#include <vector>

#include "byte_source.h"

namespace decode {

struct WaveChunks {
    bool found = false;           // both "fmt " and "data"
    std::vector<uint8_t> format;  // the "fmt " chunk's body, at least 18 bytes
    uint64_t dataOffset = 0;
    uint64_t dataSize = 0;  // as far as the file holds it
};

// The largest "fmt " chunk taken: a codec's fields are a few dozen bytes.
constexpr uint32_t kLargestFormatChunk = 1024;

WaveChunks findWaveChunks(ByteSource& source);

// The fields every "fmt " chunk starts with (WAVEFORMATEX, little-endian).
struct FormatFields {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t blockAlign = 0;
    uint16_t sampleBits = 0;
};

FormatFields formatFields(const std::vector<uint8_t>& format);

}  // namespace decode
