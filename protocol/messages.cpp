/*
 * Converts the protocol's messages to frame payloads and back. An encoder sizes its buffer and
 * writes the fields at fixed offsets with no padding, and the matching decoder checks the
 * payload's size before reading those same offsets, so the two must change together. Decoders
 * judge the shape and leave the values to the caller; only a block read's status also decides
 * which shape is valid. Most copy what they read, but a decoded WriteData points into the payload
 * it came from.
 */
#include "messages.h"

#include <algorithm>

#include "byte_order.h"
#include "frame.h"

namespace proto {
namespace {

// Indexed by the status number itself, so the order here must follow those numbers.
constexpr const char* kStatusNames[] = {
    "ok",      "refused",  "bad-request", "out-of-sequence", "busy",
    "damaged", "mismatch", "key-needed",  "key-refused",     "key-locked"};

}  // namespace

const char* statusName(uint16_t status) {
    // The number may come from the far end, so it is checked against the table: 7 gives
    // "key-needed", while 10 and above have no name.
    if (status < sizeof(kStatusNames) / sizeof(kStatusNames[0])) return kStatusNames[status];
    return "status-unknown";
}

uint32_t encodeWindow(const ReceiveWindow& window) {
    // Whole byte units go in the upper 16 bits and frames in the lower. The division rounds down,
    // so the value does not promise more bytes than there are; less than one unit becomes 0, which
    // decodeWindow calls malformed if frames are stated.
    return (window.bytes / kWindowByteUnit) << 16 | (window.frames & 0xFFFF);
}

WindowValue decodeWindow(uint32_t value, ReceiveWindow& out) {
    // Must come before the test for zero halves, which would otherwise report a window that was
    // not stated as malformed.
    if (value == 0) return WindowValue::NotStated;
    const uint32_t frames = value & 0xFFFF;
    const uint32_t units = value >> 16;
    if (frames == 0 || units == 0) return WindowValue::Malformed;
    out.frames = frames;
    // A value of 196616 is 3 × 65536 + 8, so it gives 8 frames and 3 units of bytes. `out` is
    // written only for a window that is stated in full.
    out.bytes = units * kWindowByteUnit;
    return WindowValue::Stated;
}

std::vector<uint8_t> encode(const ReadRequest& message) {
    std::vector<uint8_t> out(8);
    putU32(&out[0], message.kind);
    putU32(&out[4], message.capacity);
    return out;
}

std::vector<uint8_t> encode(const WriteBegin& message) {
    std::vector<uint8_t> out(10);
    putU32(&out[0], message.kind);
    putU32(&out[4], message.total);
    putU16(&out[8], message.blockSize);
    return out;
}

std::vector<uint8_t> encode(const WriteData& message) {
    std::vector<uint8_t> out(4 + message.length);
    putU32(&out[0], message.offset);
    // With a length of 0 `bytes` is not touched, so it may be null then.
    if (message.length > 0)
        std::copy(message.bytes, message.bytes + message.length, out.begin() + 4);
    return out;
}

std::vector<uint8_t> encode(const WriteEnd& message) {
    std::vector<uint8_t> out(4);
    putU32(&out[0], message.total);
    return out;
}

std::vector<uint8_t> encode(const CommandRequest& message) {
    std::vector<uint8_t> out(16);
    putU32(&out[0], message.code);
    putU32(&out[4], message.argument);
    putU32(&out[8], message.length);
    putU32(&out[12], message.crc);
    return out;
}

std::vector<uint8_t> encode(const StatusReply& message) {
    std::vector<uint8_t> out(6);
    putU16(&out[0], message.status);
    putU32(&out[2], message.value);
    return out;
}

std::vector<uint8_t> encode(const ReadReply& message) {
    // The record carries no length of its own: it runs to the end of the payload.
    std::vector<uint8_t> out(2 + message.record.size());
    putU16(&out[0], message.status);
    std::copy(message.record.begin(), message.record.end(), out.begin() + 2);
    return out;
}

std::vector<uint8_t> encode(const DataAck& message) {
    std::vector<uint8_t> out(10);
    putU16(&out[0], message.status);
    putU32(&out[2], message.offset);
    putU32(&out[6], message.contiguous);
    return out;
}

// Starts with the same 8 bytes as a ReadRequest. Only the size, 12 against 8, tells the two apart,
// which is why their decoders insist on an exact one.
std::vector<uint8_t> encode(const BlockReadRequest& message) {
    std::vector<uint8_t> out(12);
    putU32(&out[0], message.kind);
    putU32(&out[4], message.capacity);
    putU32(&out[8], message.offset);
    return out;
}

std::vector<uint8_t> encode(const BlockReadReply& message) {
    // Anything but ok sends the status alone, and total, crc and bytes are left out even if set.
    // The decoder refuses a refusal of any other size.
    if (message.status != static_cast<uint16_t>(Status::Ok)) {
        std::vector<uint8_t> out(2);
        putU16(&out[0], message.status);
        return out;
    }
    std::vector<uint8_t> out(10 + message.bytes.size());
    putU16(&out[0], message.status);
    putU32(&out[2], message.total);
    putU32(&out[6], message.crc);
    std::copy(message.bytes.begin(), message.bytes.end(), out.begin() + 10);
    return out;
}

bool decode(const std::vector<uint8_t>& payload, ReadRequest& out) {
    if (payload.size() != 8) return false;
    out.kind = getU32(&payload[0]);
    out.capacity = getU32(&payload[4]);
    return true;
}

bool decode(const std::vector<uint8_t>& payload, WriteBegin& out) {
    if (payload.size() != 10) return false;
    out.kind = getU32(&payload[0]);
    out.total = getU32(&payload[4]);
    out.blockSize = getU16(&payload[8]);
    return true;
}

bool decode(const std::vector<uint8_t>& payload, WriteData& out) {
    // The offset takes 4 bytes and at least one data byte must follow, so an empty block is
    // refused although encode() can make one. The longest payload taken is 4 + 4096 = 4100 bytes.
    if (payload.size() < 5 || payload.size() > 4 + kMaxBlockSize) return false;
    out.offset = getU32(&payload[0]);
    // Not a copy: the pointer holds only as long as `payload` lives and is not changed.
    out.bytes = payload.data() + 4;
    out.length = payload.size() - 4;
    return true;
}

bool decode(const std::vector<uint8_t>& payload, WriteEnd& out) {
    if (payload.size() != 4) return false;
    out.total = getU32(&payload[0]);
    return true;
}

bool decode(const std::vector<uint8_t>& payload, CommandRequest& out) {
    if (payload.size() != 16) return false;
    out.code = getU32(&payload[0]);
    out.argument = getU32(&payload[4]);
    out.length = getU32(&payload[8]);
    out.crc = getU32(&payload[12]);
    return true;
}

bool decode(const std::vector<uint8_t>& payload, StatusReply& out) {
    if (payload.size() != 6) return false;
    out.status = getU16(&payload[0]);
    out.value = getU32(&payload[2]);
    return true;
}

bool decode(const std::vector<uint8_t>& payload, ReadReply& out) {
    // Two bytes are enough, as a reply may be a status with an empty record. The upper bound
    // limits what the assign below copies.
    if (payload.size() < 2 || payload.size() > 2 + kMaxRecord) return false;
    out.status = getU16(&payload[0]);
    out.record.assign(payload.begin() + 2, payload.end());
    return true;
}

bool decode(const std::vector<uint8_t>& payload, DataAck& out) {
    if (payload.size() != 10) return false;
    out.status = getU16(&payload[0]);
    out.offset = getU32(&payload[2]);
    out.contiguous = getU32(&payload[6]);
    return true;
}

bool decode(const std::vector<uint8_t>& payload, BlockReadRequest& out) {
    if (payload.size() != 12) return false;
    out.kind = getU32(&payload[0]);
    out.capacity = getU32(&payload[4]);
    out.offset = getU32(&payload[8]);
    return true;
}

// A refusal is the status alone, as for a record read; an ok answer carries
// the length, the CRC-32 and at most one block.
bool decode(const std::vector<uint8_t>& payload, BlockReadReply& out) {
    if (payload.size() < 2) return false;
    out.status = getU16(&payload[0]);
    // Cleared before the status is looked at, so that a refusal decoded into a reused `out` leaves
    // nothing of an earlier answer in it.
    out.total = 0;
    out.crc = 0;
    out.bytes.clear();
    if (out.status != static_cast<uint16_t>(Status::Ok)) return payload.size() == 2;
    // An ok answer may carry no bytes at all, since 10 is just the status, total and CRC. The CRC
    // is only read here, not checked against the bytes.
    if (payload.size() < 10 || payload.size() > 10 + kMaxBlockSize) return false;
    out.total = getU32(&payload[2]);
    out.crc = getU32(&payload[6]);
    out.bytes.assign(payload.begin() + 10, payload.end());
    return true;
}

}  // namespace proto
