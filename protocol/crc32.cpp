/*
 * Computes a CRC-32 one byte at a time with a table of 256 precomputed remainders.
 */
#include "crc32.h"

#include <array>

namespace proto {
namespace {

constexpr std::array<uint32_t, 256> makeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// Built by the compiler: a constant, not state.
constexpr std::array<uint32_t, 256> kTable = makeTable();

}  // namespace

uint32_t crc32(const uint8_t* data, size_t length, uint32_t previous) {
    // Undoes the final inversion of the previous call, so chunks chain to the same result as one
    // pass. Zero length returns previous unchanged.
    uint32_t c = previous ^ 0xFFFFFFFFu;
    for (size_t i = 0; i < length; ++i) c = kTable[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

}  // namespace proto
