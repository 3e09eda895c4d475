/*
 * Builds test inputs in memory and, beside them, the bytes expected from them. Little-endian
 * writers append to a growing byte vector, from which the WAV, list chunk and header builders are
 * made. The prompt set routine ties them together: the same sample blocks go into the files on
 * disk and into the expected package, so the two can be compared byte for byte.
 */
#include "wav_fixtures.h"

#include <cstdio>

namespace wavefix {
namespace {

void putText(Bytes& out, const char* text) {
    for (const char* c = text; *c != '\0'; ++c) out.push_back(static_cast<uint8_t>(*c));
}

void put16(Bytes& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(Bytes& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

}  // namespace

Bytes samples(size_t count, uint8_t seed) {
    Bytes out(count);
    // The i >> 8 term keeps 256-byte runs from repeating: with seed 1, byte 0 is 31 and byte 256
    // is 32.
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(seed * 31 + i * 7 + (i >> 8));
    return out;
}

Bytes wav(const Bytes& data, const WavShape& shape) {
    Bytes out;
    putText(out, "RIFF");
    // Counts everything after this field: "WAVE", the 24-byte fmt chunk, the extra chunks, the
    // data header and the samples. 100 samples alone give 136, whatever length the data chunk
    // states.
    put32(out, static_cast<uint32_t>(4 + 24 + shape.chunksBeforeData.size() + 8 + data.size()));
    putText(out, "WAVE");
    putText(out, "fmt ");
    put32(out, 16);
    put16(out, 1);     // PCM
    put16(out, 1);     // mono
    put32(out, 8000);  // samples per second
    put32(out, 8000);  // bytes per second
    put16(out, 1);     // block align
    put16(out, 8);     // bits per sample
    out.insert(out.end(), shape.chunksBeforeData.begin(), shape.chunksBeforeData.end());
    putText(out, "data");
    put32(out, shape.statesOwnLength ? static_cast<uint32_t>(data.size()) : shape.statedLength);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

Bytes listChunkMentioningData(const Bytes& after) {
    Bytes comment;
    putText(comment, "see data");
    comment.insert(comment.end(), after.begin(), after.end());
    // Chunks start on even offsets, so an odd comment gets a zero byte, which the sizes below
    // include: 3 bytes in `after` give 12 here and 24 for LIST.
    if (comment.size() % 2 != 0) comment.push_back(0);
    Bytes out;
    putText(out, "LIST");
    put32(out, static_cast<uint32_t>(4 + 8 + comment.size()));
    putText(out, "INFO");
    putText(out, "ICMT");
    put32(out, static_cast<uint32_t>(comment.size()));
    out.insert(out.end(), comment.begin(), comment.end());
    return out;
}

Bytes header(const std::array<uint8_t, 6>& present, const std::array<uint16_t, 6>& lengths) {
    Bytes out(present.begin(), present.end());
    for (uint16_t length : lengths) put16(out, length);
    return out;
}

Bytes package(const Bytes& head, const std::vector<Bytes>& blocks) {
    Bytes out = head;
    for (const Bytes& block : blocks) out.insert(out.end(), block.begin(), block.end());
    return out;
}

bool writeFile(const std::string& path, const Bytes& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing comes first so that it happens even after a short write; it can also report a failed
    // flush.
    return std::fclose(file) == 0 && written;
}

PromptSet writePromptSet(const std::string& folder, const std::array<size_t, 6>& sizes,
                         uint8_t firstSeed) {
    PromptSet set;
    std::vector<Bytes> blocks;
    std::array<uint16_t, 6> lengths{};
    for (size_t slot = 0; slot < sizes.size(); ++slot) {
        blocks.push_back(samples(sizes[slot], static_cast<uint8_t>(firstSeed + slot)));
        // Sizes must stay within 65535 to be stated whole in the header.
        lengths[slot] = static_cast<uint16_t>(sizes[slot]);
        const std::string path = folder + "/prompt" + std::to_string(slot) + ".wav";
        // Files already written stay on disk, but the returned set is wholly empty.
        if (!writeFile(path, wav(blocks.back()))) return {};
        set.paths.push_back(path);
    }
    set.package = package(header({1, 1, 1, 1, 1, 1}, lengths), blocks);
    return set;
}

Bytes zeros(size_t count) { return Bytes(count, 0); }

Bytes concat(const Bytes& a, const Bytes& b) {
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

}  // namespace wavefix
