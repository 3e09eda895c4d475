// WAV files and sample bytes made by the tests themselves, and the package the
// build must make of them, spelled out byte by byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace wavefix {

using Bytes = std::vector<uint8_t>;

// `count` sample bytes whose pattern depends on `seed`.
Bytes samples(size_t count, uint8_t seed);

// Options of a made-up WAV file: what comes between "fmt " and "data", and a
// data length that may differ from the samples that follow.
struct WavShape {
    Bytes chunksBeforeData;  // whole chunks, headers included
    bool statesOwnLength = true;
    uint32_t statedLength = 0;  // used when statesOwnLength is false
};

// A PCM WAV file (8 kHz, mono, 8 bit) with `data` as its data chunk.
Bytes wav(const Bytes& data, const WavShape& shape = {});

// A "LIST"/"INFO" chunk whose comment holds the text "data" followed by `after`.
Bytes listChunkMentioningData(const Bytes& after);

// The 18-byte header: six flags, six little-endian 16-bit lengths.
Bytes header(const std::array<uint8_t, 6>& present, const std::array<uint16_t, 6>& lengths);

// A package: `header` followed by `blocks` back to back.
Bytes package(const Bytes& head, const std::vector<Bytes>& blocks);

// Writes `bytes` to `path`; false on failure.
bool writeFile(const std::string& path, const Bytes& bytes);

// Six prompt files in `folder`, prompt0.wav to prompt5.wav, the one of slot
// k holding sizes[k] sample bytes made with seed firstSeed + k, and the
// package the dialog builds of them. `paths` is empty when a file could not
// be written.
struct PromptSet {
    std::vector<std::string> paths;
    Bytes package;
};
PromptSet writePromptSet(const std::string& folder, const std::array<size_t, 6>& sizes,
                         uint8_t firstSeed);

Bytes zeros(size_t count);
Bytes concat(const Bytes& a, const Bytes& b);

}  // namespace wavefix
