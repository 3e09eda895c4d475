/*
 * Builds the protocol's checksummed frames and finds them again in a byte stream. Fed bytes gather
 * in one buffer, with start_ marking the first one not yet consumed. next() drops what precedes a
 * marker, waits for the header, then for the whole frame, and hands it out only if its checksum
 * holds. wanted() repeats the same length arithmetic to say how much to feed, so the two must
 * change together.
 */
#include "frame.h"

#include <algorithm>

#include "byte_order.h"
#include "crc32.h"

namespace proto {
namespace {

constexpr FrameType kKnownTypes[] = {
    FrameType::ReadRequest,   FrameType::WriteBegin,      FrameType::WriteData,
    FrameType::WriteEnd,      FrameType::Command,         FrameType::Disconnect,
    FrameType::ReadReply,     FrameType::WriteBeginReply, FrameType::DataAck,
    FrameType::WriteEndReply, FrameType::CommandReply,    FrameType::DisconnectReply,
    FrameType::DamagedNotice, FrameType::ClientRefused,   FrameType::KeyHello,
    FrameType::KeyProof,      FrameType::KeyHelloReply,   FrameType::KeyProofReply,
};

// Needs at least four bytes at `header`. The value counts the payload alone and is unchecked, so
// callers compare it with kMaxPayload before relying on it.
size_t announcedLength(const uint8_t* header) { return getU16(header + 2); }

}  // namespace

bool isKnownFrameType(uint8_t type) {
    return std::any_of(std::begin(kKnownTypes), std::end(kKnownTypes),
                       [type](FrameType known) { return static_cast<uint8_t>(known) == type; });
}

bool encodeFrame(FrameType type, uint32_t sequence, const uint8_t* payload, size_t length,
                 std::vector<uint8_t>& out) {
    if (length > kMaxPayload) return false;
    const size_t begin = out.size();
    out.resize(begin + kHeaderSize + length + kCrcSize);
    // Taken only after the resize, which may move the storage and the frames already in it.
    uint8_t* frame = out.data() + begin;
    frame[0] = kMarker0;
    frame[1] = kMarker1;
    putU16(frame + 2, static_cast<uint16_t>(length));
    frame[4] = static_cast<uint8_t>(type);
    putU32(frame + 5, sequence);
    if (length > 0) std::copy(payload, payload + length, frame + kHeaderSize);
    // The checksum covers all but the marker and itself. For a 3-byte payload that is 7 + 3 = 10
    // bytes from offset 2, and it is stored at offset 12.
    putU32(frame + kHeaderSize + length, crc32(frame + 2, kHeaderSize - 2 + length));
    return true;
}

std::vector<uint8_t> encodeFrame(FrameType type, uint32_t sequence,
                                 const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> frame;
    encodeFrame(type, sequence, payload.data(), payload.size(), frame);
    return frame;
}

void FrameDecoder::feed(const uint8_t* data, size_t length) {
    // Drop what has been consumed before growing, so the buffer stays near
    // one frame plus the latest chunk.
    if (start_ > 0) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), data, data + length);
}

void FrameDecoder::skip(size_t count) { start_ += std::min(count, held()); }

// Moves start_ to the first marker pair and counts the bytes passed over in garbage_. When it
// returns true, the two bytes at candidate() are the marker.
bool FrameDecoder::huntMarker() {
    const uint8_t* begin = candidate();
    const uint8_t* end = begin + held();
    const uint8_t marker[] = {kMarker0, kMarker1};
    const uint8_t* found = std::search(begin, end, marker, marker + 2);
    // A lone first marker byte at the very end may still be completed.
    if (found == end && begin != end && end[-1] == kMarker0) found = end - 1;
    const size_t skipped = static_cast<size_t>(found - begin);
    garbage_ += skipped;
    skip(skipped);
    return held() >= 2;
}

DecodeResult FrameDecoder::next(Frame& out) {
    if (!huntMarker() || held() < kHeaderSize) return DecodeResult::NeedMore;
    const size_t length = announcedLength(candidate());
    if (length > kMaxPayload) {
        // A length this large gives no believable end to skip to, so only the first marker byte
        // goes and the next call hunts on from the byte behind it.
        skip(1);
        return DecodeResult::Oversize;
    }
    const size_t total = kHeaderSize + length + kCrcSize;
    if (held() < total) return DecodeResult::NeedMore;
    const uint8_t* frame = candidate();
    if (crc32(frame + 2, kHeaderSize - 2 + length) != getU32(frame + kHeaderSize + length)) {
        // The damaged part may be the length itself, so a good frame can begin inside these bytes.
        // Skipping `total` here would lose it.
        skip(1);
        return DecodeResult::Damaged;
    }
    const uint8_t type = frame[4];
    out.type = static_cast<FrameType>(type);
    out.sequence = getU32(frame + 5);
    out.payload.assign(frame + kHeaderSize, frame + kHeaderSize + length);
    // The checksum held, so the length can be relied on and the frame goes whole, even when its
    // type turns out to be unknown.
    skip(total);
    return isKnownFrameType(type) ? DecodeResult::FrameReady : DecodeResult::UnknownType;
}

// Meant for use after next() has returned NeedMore, when the held bytes begin with a marker. With
// 4 bytes held it gives 5, the rest of the header; with just a header announcing 20 it gives 20 +
// 4 = 24. It is never 0, so a read of this size always asks for something.
size_t FrameDecoder::wanted() const {
    if (held() < kHeaderSize) return kHeaderSize - held();
    const size_t length = announcedLength(candidate());
    if (length > kMaxPayload) return 1;
    const size_t total = kHeaderSize + length + kCrcSize;
    return held() < total ? total - held() : 1;
}

DecodeResult FrameDecoder::expire(Frame& out) {
    while (midFrame()) {
        // Losing its first byte breaks the partial frame's marker, so next() looks behind it. Each
        // round removes at least one byte, which ends the loop; a further partial frame found on
        // the way is given up too.
        skip(1);
        const DecodeResult result = next(out);
        if (result != DecodeResult::NeedMore) return result;
    }
    return DecodeResult::Damaged;
}

}  // namespace proto
