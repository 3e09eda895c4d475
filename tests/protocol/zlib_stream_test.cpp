// The compressed stream: inflated only into exactly its stated length, so
// that a stream that expands past it (a bomb) or stops short is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "byte_order.h"
#include "zlib_stream.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A slow wave around the 8-bit midpoint: what speech looks like to deflate.
Bytes wave(size_t length) {
    Bytes bytes(length);
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(128 + (i % 64) - 32);
    return bytes;
}

Bytes withLengthField(Bytes wire, int change) {
    proto::putU32(wire.data(), proto::getU32(wire.data()) + change);
    return wire;
}

TEST(ZlibStream, InflatesOnlyIntoExactlyItsStatedLength) {
    const Bytes stream = wave(5000);
    const Bytes wire = proto::deflateStream(stream);
    ASSERT_GT(wire.size(), 4u);
    EXPECT_LT(wire.size(), stream.size());
    EXPECT_LE(wire.size(), proto::deflatedBound(5000));
    Bytes damaged = wire;
    damaged[wire.size() / 2] ^= 0x55;
    Bytes cut(wire.begin(), wire.end() - 1);
    Bytes trailing = wire;
    trailing.push_back(0);
    struct Case {
        const char* name;
        Bytes wire;
        uint32_t stated;
        bool inflates;
    };
    const Case cases[] = {
        {"as deflated", wire, 5000, true},
        {"expands past its stated length", wire, 4999, false},
        {"stops short of it", wire, 5001, false},
        {"damaged", damaged, 5000, false},
        {"cut by a byte", withLengthField(cut, -1), 5000, false},
        {"a byte beyond the zlib stream", withLengthField(trailing, 1), 5000, false},
        {"its length field too long", withLengthField(wire, 1), 5000, false},
        {"no length field", Bytes(3), 0, false},
    };
    for (const Case& c : cases) {
        Bytes out;
        EXPECT_EQ(proto::inflateStream(c.wire, c.stated, out), c.inflates) << c.name;
        if (c.inflates) {
            EXPECT_EQ(out, stream) << c.name;
        }
    }
}

// A megabyte of zeros deflates to about a kilobyte; stated as a package's
// largest slot it is refused, and the output never grows past that.
TEST(ZlibStream, RefusesABomb) {
    const Bytes bomb = proto::deflateStream(Bytes(1 << 20, 0));
    ASSERT_LT(bomb.size(), 4096u);
    Bytes out;
    EXPECT_FALSE(proto::inflateStream(bomb, 65535, out));
    EXPECT_LE(out.size(), 65535u);
}

TEST(ZlibStream, AnEmptyStreamRoundTrips) {
    Bytes out(3, 1);
    EXPECT_TRUE(proto::inflateStream(proto::deflateStream({}), 0, out));
    EXPECT_TRUE(out.empty());
}

}  // namespace
