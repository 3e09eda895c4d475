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

std::vector<uint8_t> deflateStream(const std::vector<uint8_t>& stream) {
    uLongf size = compressBound(static_cast<uLong>(stream.size()));
    std::vector<uint8_t> wire(kLengthField + size);
    if (compress2(wire.data() + kLengthField, &size, stream.data(),
                  static_cast<uLong>(stream.size()), Z_BEST_COMPRESSION) != Z_OK) {
        return {};
    }
    wire.resize(kLengthField + size);
    putU32(wire.data(), static_cast<uint32_t>(size));
    return wire;
}

// inflate's own state and its 32 KiB window are all it takes besides `out`.
bool inflateStream(const std::vector<uint8_t>& wire, uint32_t length, std::vector<uint8_t>& out) {
    if (wire.size() < kLengthField || getU32(wire.data()) != wire.size() - kLengthField) {
        return false;
    }
    out.assign(length, 0);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(wire.data() + kLengthField);
    z.avail_in = static_cast<uInt>(wire.size() - kLengthField);
    // One byte of room past the stated length: output that reaches it has
    // expanded too far.
    std::vector<uint8_t> spare(1);
    z.next_out = out.data();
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
