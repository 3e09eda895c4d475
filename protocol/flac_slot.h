// One slot's 8-bit unsigned samples coded as audio: a FLAC stream (libFLAC)
// of one channel of 8-bit signed samples, each byte less 128. The stream is
// "fLaC" and its STREAMINFO block alone, then fixed-size frames. The
// decoder takes only a stream that states what the slot needs (one channel,
// 8 bits, exactly the slot's length, blocks of at most kMaxFlacBlock) and
// checks every frame's header against that before libFLAC reads it, so what
// decoding takes is bounded by the block size, whatever the stream says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace proto {

// The samples in each frame the encoder makes; the last may be shorter.
constexpr uint32_t kFlacBlock = 576;
// The largest block a terminal takes: what it makes room for per frame.
constexpr uint32_t kMaxFlacBlock = 4096;
// "fLaC", the block header and STREAMINFO's 34 bytes.
constexpr size_t kFlacHeadSize = 42;

// The FLAC stream of `samples`; empty when libFLAC fails.
std::vector<uint8_t> flacSlot(const uint8_t* samples, size_t length);

// Decodes `coded` into `out`, exactly `length` bytes. False when the stream
// states another shape or length, a frame's header another block size,
// channel or sample size, or when it is damaged, ends early or goes on past
// its last sample.
bool unflacSlot(const uint8_t* coded, size_t size, uint32_t length, uint8_t* out);

}  // namespace proto
