/*
 * Codes the parts of a stream as self-describing pieces and turns such pieces back into the
 * stream. Both directions walk the same list of part lengths, which the pieces don't carry, so
 * sender and receiver must agree on it. The arrival check follows the piece heads without
 * decoding, and the decoder runs it first so that its own walk can rely on the bounds.
 */
#include "part_coding.h"

#include <algorithm>
#include <cstring>

#include "byte_order.h"
#include "flac_slot.h"
#include "zlib_stream.h"

namespace proto {
namespace {

struct Piece {
    PartCoding coding;
    uint32_t size;
};

// Holds as long as the codings are numbered without gaps and Flac is the highest.
bool isCoding(uint8_t coding) { return coding <= static_cast<uint8_t>(PartCoding::Flac); }

// The piece head at `at` when it can stand for a part of `length`.
bool readHead(const uint8_t* head, uint32_t length, Piece& piece) {
    if (!isCoding(head[0])) return false;
    piece.coding = static_cast<PartCoding>(head[0]);
    piece.size = getU32(head + 1);
    // A coded piece may be as long as its part but no longer; a stored one must match it exactly,
    // which lets decodePiece copy `length` bytes.
    return piece.size <= length && (piece.coding != PartCoding::Stored || piece.size == length);
}

bool decodePiece(const Piece& piece, const uint8_t* coded, uint32_t length, uint8_t* out) {
    switch (piece.coding) {
        case PartCoding::Stored:
            std::memcpy(out, coded, length);
            return true;
        case PartCoding::Deflate:
            return inflateExactly(coded, piece.size, length, out);
        case PartCoding::Flac:
            return unflacSlot(coded, piece.size, length, out);
    }
    return false;
}

}  // namespace

// The lengths must not add up to more than the stream holds, as each part is read straight from
// it.
std::vector<uint8_t> codeParts(const std::vector<uint8_t>& stream,
                               const std::vector<uint32_t>& parts) {
    std::vector<uint8_t> pieces;
    size_t at = 0;
    for (const uint32_t length : parts) {
        const uint8_t* part = stream.data() + at;
        const std::vector<uint8_t> deflated = deflateBytes(part, length);
        const std::vector<uint8_t> flac = flacSlot(part, length);
        PartCoding coding = PartCoding::Stored;
        const uint8_t* coded = part;
        size_t size = length;
        // A coder that fails leaves the part to the others.
        if (!deflated.empty() && deflated.size() < size) {
            coding = PartCoding::Deflate;
            coded = deflated.data();
            size = deflated.size();
        }
        // Compared with the best size so far, and a tie keeps the earlier choice: for a part of
        // 1000 bytes, 700 deflated and 700 as audio stays Deflate, while 650 as audio wins.
        if (!flac.empty() && flac.size() < size) {
            coding = PartCoding::Flac;
            coded = flac.data();
            size = flac.size();
        }
        uint8_t head[kPieceHeadSize] = {static_cast<uint8_t>(coding)};
        putU32(head + 1, static_cast<uint32_t>(size));
        pieces.insert(pieces.end(), head, head + kPieceHeadSize);
        pieces.insert(pieces.end(), coded, coded + size);
        at += length;
    }
    return pieces;
}

uint32_t codedPartsBound(const std::vector<uint32_t>& parts) {
    uint32_t bound = 0;
    for (const uint32_t length : parts) bound += static_cast<uint32_t>(kPieceHeadSize) + length;
    return bound;
}

PiecesArrival piecesArrival(const uint8_t* pieces, size_t size,
                            const std::vector<uint32_t>& parts) {
    size_t at = 0;
    for (const uint32_t length : parts) {
        Piece piece{};
        // `at` never passes `size`, so the subtraction can't wrap. For one stored part of 100
        // bytes, 60 bytes are Lacking, 105 Whole and 106 Damaged.
        if (size - at < kPieceHeadSize) return PiecesArrival::Lacking;
        if (!readHead(pieces + at, length, piece)) return PiecesArrival::Damaged;
        at += kPieceHeadSize;
        if (size - at < piece.size) return PiecesArrival::Lacking;
        at += piece.size;
    }
    return at == size ? PiecesArrival::Whole : PiecesArrival::Damaged;
}

bool decodeParts(const uint8_t* pieces, size_t size, const std::vector<uint32_t>& parts,
                 std::vector<uint8_t>& stream) {
    // Makes it sound to ignore readHead's result below; when it fails, `stream` is untouched. A
    // piece that fails to decode later leaves `stream` partly filled.
    if (piecesArrival(pieces, size, parts) != PiecesArrival::Whole) return false;
    uint32_t total = 0;
    for (const uint32_t length : parts) total += length;
    stream.assign(total, 0);
    size_t at = 0;
    uint8_t* out = stream.data();
    for (const uint32_t length : parts) {
        Piece piece{};
        readHead(pieces + at, length, piece);
        at += kPieceHeadSize;
        if (!decodePiece(piece, pieces + at, length, out)) return false;
        at += piece.size;
        out += length;
    }
    return true;
}

}  // namespace proto
