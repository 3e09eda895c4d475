// The audio-coded form of an offered write's stream (kFeatureAudio): each
// part of the stream (the header unless held, then each slot's block not
// held, in slot order) as a piece: its coding u8, its coded length C u32,
// then those C bytes. The sender gives each part the smallest of the three
// codings, so that no piece is longer than its part and a terminal makes
// room for no more than the stream and a piece head per part. A slot of
// speech goes as audio (flac_slot.h), one of noise deflated, the header as
// it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace proto {

enum class PartCoding : uint8_t { Stored = 0, Deflate = 1, Flac = 2 };

constexpr size_t kPieceHeadSize = 5;

// The pieces of `stream`, whose parts have these lengths in this order.
std::vector<uint8_t> codeParts(const std::vector<uint8_t>& stream,
                               const std::vector<uint32_t>& parts);

// The most the pieces of parts of these lengths may take.
uint32_t codedPartsBound(const std::vector<uint32_t>& parts);

// How far the first `size` bytes of the pieces go: not yet to the end of
// the last piece, exactly to it, or not pieces of these parts (a piece head
// names an unknown coding or a piece longer than its part, or bytes follow
// the last piece).
enum class PiecesArrival { Lacking, Whole, Damaged };
PiecesArrival piecesArrival(const uint8_t* pieces, size_t size, const std::vector<uint32_t>& parts);

// The stream the pieces stand for, each part decoded into exactly its
// length. False for pieces that are not Whole, or one that does not decode
// to its part's length.
bool decodeParts(const uint8_t* pieces, size_t size, const std::vector<uint32_t>& parts,
                 std::vector<uint8_t>& stream);

}  // namespace proto
