// CRC-32 as used by zlib and IEEE 802.3 (reflected polynomial 0xEDB88320).
// Frames carry one over their header and payload; the write-end command
// carries one over the whole package so that the terminal can verify it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace proto {

// Continues a running CRC: pass 0 to start, the previous result to go on.
uint32_t crc32(const uint8_t* data, size_t length, uint32_t previous = 0);

}  // namespace proto
