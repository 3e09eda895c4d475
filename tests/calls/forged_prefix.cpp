#include "forged_prefix.h"

#include <algorithm>
#include <array>

#include "byte_order.h"
#include "crc32.h"
#include "frame.h"
#include "messages.h"

namespace forged {
namespace {

constexpr uint32_t kPolynomial = 0xEDB88320;  // CRC-32, reflected

std::array<uint32_t, 256> crcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? kPolynomial ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// The CRC register after `length` bytes (the CRC-32 before its final xor).
uint32_t registerAfter(const uint8_t* data, size_t length) { return ~proto::crc32(data, length); }

// The four bytes that take the register from `from` to `to`: worked back
// from `to` (each table entry has a top byte of its own), then forward.
std::array<uint8_t, 4> forcingBytes(uint32_t from, uint32_t to) {
    const std::array<uint32_t, 256> table = crcTable();
    std::array<uint8_t, 4> indexes{};
    uint32_t reg = to;
    for (int k = 3; k >= 0; --k) {
        uint32_t index = 0;
        while ((table[index] >> 24) != (reg >> 24)) ++index;
        indexes[static_cast<size_t>(k)] = static_cast<uint8_t>(index);
        reg = (reg ^ table[index]) << 8;
    }
    std::array<uint8_t, 4> bytes{};
    reg = from;
    for (size_t k = 0; k < 4; ++k) {
        bytes[k] = static_cast<uint8_t>((reg ^ indexes[k]) & 0xFF);
        reg = (reg >> 8) ^ table[indexes[k]];
    }
    return bytes;
}

}  // namespace

std::vector<uint8_t> silencedWithSameCrc(std::vector<uint8_t> prefix, size_t from, size_t to) {
    const uint32_t target = registerAfter(prefix.data(), prefix.size());
    for (size_t i = from; i < to && i + 4 < prefix.size(); ++i) prefix[i] = 0x80;
    const size_t tail = prefix.size() - 4;
    const std::array<uint8_t, 4> bytes = forcingBytes(registerAfter(prefix.data(), tail), target);
    std::copy(bytes.begin(), bytes.end(), prefix.begin() + static_cast<std::ptrdiff_t>(tail));
    return prefix;
}

ForgingLink::ForgingLink(proto::Link& inner, std::vector<uint8_t> forged)
    : inner_(inner), forged_(std::move(forged)) {}

bool ForgingLink::writeAll(const uint8_t* data, size_t length) {
    const size_t payload = length >= proto::kHeaderSize ? proto::getU16(data + 2) : 0;
    const bool oneFrame = length == proto::kHeaderSize + payload + proto::kCrcSize;
    if (!oneFrame || static_cast<proto::FrameType>(data[4]) != proto::FrameType::WriteData ||
        payload < 4) {
        return inner_.writeAll(data, length);
    }
    const uint32_t offset = proto::getU32(data + proto::kHeaderSize);
    if (offset >= forged_.size()) {
        awaitPrefixAcknowledged();
        return false;
    }
    std::vector<uint8_t> body(data + proto::kHeaderSize, data + proto::kHeaderSize + payload);
    for (size_t i = 4; i < body.size() && offset + i - 4 < forged_.size(); ++i) {
        body[i] = forged_[offset + i - 4];
    }
    const std::vector<uint8_t> frame =
        proto::encodeFrame(proto::FrameType::WriteData, proto::getU32(data + 5), body);
    return inner_.writeAll(frame.data(), frame.size());
}

int ForgingLink::readSome(uint8_t* buffer, size_t capacity, unsigned timeoutMs) {
    const int count = inner_.readSome(buffer, capacity, timeoutMs);
    watch(buffer, count);
    return count;
}

void ForgingLink::watch(const uint8_t* data, int count) {
    if (count <= 0) return;
    replies_.feed(data, static_cast<size_t>(count));
    proto::Frame frame;
    for (proto::DecodeResult result;
         (result = replies_.next(frame)) != proto::DecodeResult::NeedMore;) {
        proto::DataAck ack;
        if (result == proto::DecodeResult::FrameReady && frame.type == proto::FrameType::DataAck &&
            proto::decode(frame.payload, ack)) {
            acknowledged_ = std::max(acknowledged_, ack.contiguous);
        }
    }
}

void ForgingLink::awaitPrefixAcknowledged() {
    constexpr unsigned kSilenceMs = 5000;
    uint8_t buffer[4096];
    while (acknowledged_ < forged_.size()) {
        const int count = inner_.readSome(buffer, sizeof buffer, kSilenceMs);
        if (count <= 0) return;
        watch(buffer, count);
    }
}

}  // namespace forged
