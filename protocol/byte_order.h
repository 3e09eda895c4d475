// Little-endian field access for wire payloads; no alignment assumptions.
#pragma once

#include <cstdint>

namespace proto {

// Stores and loads integers lowest byte first by shifting, whatever the host's own order: 0x1234
// becomes 34 12. Callers provide the 2 or 4 bytes, as no length is checked.
inline void putU16(uint8_t* out, uint16_t value) {
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
}

inline void putU32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline uint16_t getU16(const uint8_t* in) { return static_cast<uint16_t>(in[0] | (in[1] << 8)); }

// Each byte is widened before its shift; as a plain int, in[3] of 0x80 or more would reach the
// sign bit.
inline uint32_t getU32(const uint8_t* in) {
    return static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
           (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[3]) << 24);
}

}  // namespace proto
