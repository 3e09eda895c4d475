// Framing of the terminal protocol: encoding and an incremental decoder that
// finds frames in a byte stream and resynchronises after damage. Pure byte
// work with no link and no clock, so it is tested and fuzzed on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace proto {

constexpr uint8_t kMarker0 = 0xA5;
constexpr uint8_t kMarker1 = 0x5A;
constexpr size_t kHeaderSize = 9;  // marker 2, length 2, type 1, sequence 4
constexpr size_t kCrcSize = 4;
// Bytes of data per data frame: the range a terminal accepts in a write begin.
constexpr size_t kMinBlockSize = 16;
constexpr size_t kMaxBlockSize = 4096;
constexpr size_t kMaxPayload = kMaxBlockSize + 16;
constexpr size_t kMaxFrame = kHeaderSize + kMaxPayload + kCrcSize;

enum class FrameType : uint8_t {
    ReadRequest = 0x01,
    WriteBegin = 0x02,
    WriteData = 0x03,
    WriteEnd = 0x04,
    Command = 0x05,
    Disconnect = 0x06,
    KeyHello = 0x07,  // the terminal key's handshake (key_exchange.h)
    KeyProof = 0x08,
    ReadReply = 0x81,
    WriteBeginReply = 0x82,
    DataAck = 0x83,
    WriteEndReply = 0x84,
    CommandReply = 0x85,
    DisconnectReply = 0x86,
    KeyHelloReply = 0x87,
    KeyProofReply = 0x88,
    DamagedNotice = 0xE0,
    ClientRefused = 0xE1,
};

bool isKnownFrameType(uint8_t type);

// The reply type that answers a request type.
inline FrameType replyTypeFor(FrameType request) {
    return static_cast<FrameType>(static_cast<uint8_t>(request) | 0x80);
}

struct Frame {
    FrameType type = FrameType::DamagedNotice;
    uint32_t sequence = 0;
    std::vector<uint8_t> payload;
};

// Appends the encoded frame to `out`. Returns false (appending nothing) when
// the payload is longer than kMaxPayload.
bool encodeFrame(FrameType type, uint32_t sequence, const uint8_t* payload, size_t length,
                 std::vector<uint8_t>& out);

// The encoded frame on its own; empty when the payload is too long.
std::vector<uint8_t> encodeFrame(FrameType type, uint32_t sequence,
                                 const std::vector<uint8_t>& payload);

enum class DecodeResult {
    NeedMore,     // nothing complete yet; feed wanted() more bytes
    FrameReady,   // `out` holds a checked frame of a known type
    Damaged,      // checksum failed, or a partial frame was given up
    Oversize,     // the header announced more than kMaxPayload
    UnknownType,  // a checked frame of an unknown type, consumed whole
};

class FrameDecoder {
public:
    void feed(const uint8_t* data, size_t length);

    // Takes the next event from the bytes fed so far. Call until NeedMore.
    DecodeResult next(Frame& out);

    // How many more bytes finish the step under way (header, or body and
    // checksum). Never reads beyond the frame, so a pump that asks for exactly
    // this many never swallows the start of the next one.
    size_t wanted() const;

    // True when bytes of an unfinished frame are held.
    bool midFrame() const { return held() > 0; }

    // The inter-byte time-out ran out: the held partial frame will never be
    // completed. Any complete frame behind its first byte is still found.
    DecodeResult expire(Frame& out);

    size_t garbageBytes() const { return garbage_; }

private:
    size_t held() const { return buffer_.size() - start_; }
    const uint8_t* candidate() const { return buffer_.data() + start_; }
    bool huntMarker();
    void skip(size_t count);

    std::vector<uint8_t> buffer_;
    size_t start_ = 0;
    size_t garbage_ = 0;
};

}  // namespace proto
