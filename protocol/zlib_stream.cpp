#include "zlib_stream.h"

#include <zlib.h>

#include "byte_order.h"

namespace proto {
namespace {

constexpr size_t kLengthField = 4;

}  // namespace

uint32_t deflatedBound(uint32_t length) {
    return static_cast<uint32_t>(kLengthField + compressBound(length));
}

std::vector<uint8_t> deflateBytes(const uint8_t* bytes, size_t length) {
    uLongf size = compressBound(static_cast<uLong>(length));
    std::vector<uint8_t> zlib(size);
    if (compress2(zlib.data(), &size, bytes, static_cast<uLong>(length), Z_BEST_COMPRESSION) !=
        Z_OK) {
        return {};
    }
    zlib.resize(size);
    return zlib;
}

std::vector<uint8_t> deflateStream(const std::vector<uint8_t>& stream) {
    const std::vector<uint8_t> zlib = deflateBytes(stream.data(), stream.size());
    if (zlib.empty()) return {};
    std::vector<uint8_t> wire(kLengthField);
    putU32(wire.data(), static_cast<uint32_t>(zlib.size()));
    wire.insert(wire.end(), zlib.begin(), zlib.end());
    return wire;
}

bool inflateStream(const std::vector<uint8_t>& wire, uint32_t length, std::vector<uint8_t>& out) {
    if (wire.size() < kLengthField || getU32(wire.data()) != wire.size() - kLengthField) {
        return false;
    }
    out.assign(length, 0);
    return inflateExactly(wire.data() + kLengthField, wire.size() - kLengthField, length,
                          out.data());
}

// inflate's own state and its 32 KiB window are all it takes besides `out`.
bool inflateExactly(const uint8_t* zlib, size_t size, uint32_t length, uint8_t* out) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(zlib);
    z.avail_in = static_cast<uInt>(size);
    // One byte of room past the stated length: output that reaches it has
    // expanded too far.
    std::vector<uint8_t> spare(1);
    z.next_out = out;
    z.avail_out = length;
    int result = inflate(&z, Z_FINISH);
    if (result != Z_STREAM_END && z.avail_out == 0) {
        z.next_out = spare.data();
        z.avail_out = 1;
        result = inflate(&z, Z_FINISH);
    }
    const bool whole = result == Z_STREAM_END && z.total_out == length && z.avail_in == 0;
    inflateEnd(&z);
    return whole;
}

}  // namespace proto
