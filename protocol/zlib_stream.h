// The compressed form of an offered write's stream: zlib's format (RFC 1950)
// behind a u32 of its length. The terminal inflates it into exactly the
// stream's length and no more, so a stream that claims to be small and
// expands past that is refused without taking more memory than the stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace proto {

// The compressed length u32, then the zlib stream.
std::vector<uint8_t> deflateStream(const std::vector<uint8_t>& stream);

// The most bytes deflateStream gives for a stream of `length`: what the
// terminal makes room for before the length arrives.
uint32_t deflatedBound(uint32_t length);

// Inflates `wire` (as deflateStream gives it) into `out`, which gets exactly
// `length` bytes. False when the length field does not match what arrived,
// the zlib stream is damaged, ends early, or would give more than `length`.
bool inflateStream(const std::vector<uint8_t>& wire, uint32_t length, std::vector<uint8_t>& out);

// A zlib stream of `bytes` at deflate's level 9, without a length field;
// empty when zlib fails.
std::vector<uint8_t> deflateBytes(const uint8_t* bytes, size_t length);

// Inflates the zlib stream of `size` bytes into exactly `length` bytes at
// `out`: false when it is damaged, gives more or less, or has bytes after
// its end.
bool inflateExactly(const uint8_t* zlib, size_t size, uint32_t length, uint8_t* out);

}  // namespace proto
