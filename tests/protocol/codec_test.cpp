// Frame codec: round trips and the rejections that keep a receiver in step
// with a damaged byte stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "byte_order.h"
#include "crc32.h"
#include "frame.h"

namespace {

using proto::DecodeResult;
using proto::Frame;
using proto::FrameDecoder;
using proto::FrameType;

// Uses EXPECT because ASSERT returns without a value and so does not compile in a function that
// returns one. A failed encode is recorded and the test goes on with whatever is in `out`.
std::vector<uint8_t> frameOf(FrameType type, uint32_t sequence, std::vector<uint8_t> payload) {
    std::vector<uint8_t> out;
    EXPECT_TRUE(proto::encodeFrame(type, sequence, payload.data(), payload.size(), out));
    return out;
}

// Gives 3, 10, 17 and so on, wrapping past 255: index 36 is 255 and index 37 is 6. As 7 is odd,
// the pattern repeats only after 256 bytes, so a payload shifted by a few bytes does not compare
// equal.
std::vector<uint8_t> patterned(size_t length) {
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

const char* name(DecodeResult result) {
    switch (result) {
        case DecodeResult::NeedMore:
            return "NeedMore";
        case DecodeResult::FrameReady:
            return "FrameReady";
        case DecodeResult::Damaged:
            return "Damaged";
        case DecodeResult::Oversize:
            return "Oversize";
        case DecodeResult::UnknownType:
            return "UnknownType";
    }
    return "?";
}

// Feeds everything at once and lists the events up to the first NeedMore.
std::vector<std::string> eventsOf(const std::vector<uint8_t>& stream) {
    FrameDecoder decoder;
    decoder.feed(stream.data(), stream.size());
    std::vector<std::string> events;
    Frame frame;
    // One feed can hold several frames and rejections, so next() is called until it has nothing
    // more to report. NeedMore itself is not listed, which is why a merely incomplete stream gives
    // an empty list.
    for (DecodeResult result; (result = decoder.next(frame)) != DecodeResult::NeedMore;) {
        events.push_back(name(result));
    }
    return events;
}

std::vector<uint8_t> concat(std::vector<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST(Crc32, MatchesTheStandardCheckValue) {
    const std::string text = "123456789";
    EXPECT_EQ(proto::crc32(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
              0xCBF43926u);
    // Continuing a running CRC gives the same as one pass.
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    // The CRC of "1234" goes in as the start value for the remaining "56789".
    EXPECT_EQ(proto::crc32(bytes + 4, 5, proto::crc32(bytes, 4)), 0xCBF43926u);
}

TEST(FrameCodec, RoundTripsEveryPayloadSizeWholeAndBytewise) {
    // Covers the empty payload and the largest one allowed, the two ends of the length range.
    for (size_t length : {size_t{0}, size_t{1}, size_t{1024}, proto::kMaxPayload}) {
        const std::vector<uint8_t> payload = patterned(length);
        // The four bytes of this sequence number all differ, so a swapped or lost byte shows in
        // the comparison.
        const std::vector<uint8_t> wire = frameOf(FrameType::WriteData, 0xDEADBEEF, payload);
        ASSERT_EQ(wire.size(), proto::kHeaderSize + length + proto::kCrcSize);

        FrameDecoder whole;
        whole.feed(wire.data(), wire.size());
        Frame frame;
        ASSERT_EQ(whole.next(frame), DecodeResult::FrameReady) << "length " << length;
        EXPECT_EQ(frame.type, FrameType::WriteData);
        EXPECT_EQ(frame.sequence, 0xDEADBEEFu);
        EXPECT_EQ(frame.payload, payload);

        FrameDecoder bytewise;
        Frame last;
        int ready = 0;
        // next() is asked after each single byte, so a frame reported before its last byte would
        // leave `last` with the wrong payload, and one reported twice would raise the count above
        // 1.
        for (uint8_t byte : wire) {
            bytewise.feed(&byte, 1);
            if (bytewise.next(last) == DecodeResult::FrameReady) ++ready;
        }
        EXPECT_EQ(ready, 1) << "length " << length;
        EXPECT_EQ(last.payload, payload);
    }
}

TEST(FrameCodec, RefusesToEncodeAnOversizePayload) {
    std::vector<uint8_t> out;
    // One byte over the limit, the smallest payload that must be refused. The refusal must also
    // leave `out` empty, with no partial header in it.
    const std::vector<uint8_t> payload(proto::kMaxPayload + 1);
    EXPECT_FALSE(proto::encodeFrame(FrameType::WriteData, 1, payload.data(), payload.size(), out));
    EXPECT_TRUE(out.empty());
}

// `events` holds the names from name() in the order the decoder must report them.
struct RejectionCase {
    const char* name;
    std::vector<uint8_t> stream;
    std::vector<std::string> events;
};

std::vector<RejectionCase> rejectionCases() {
    const std::vector<uint8_t> good = frameOf(FrameType::ReadReply, 7, {0, 0, 1, 2, 3});
    std::vector<uint8_t> badCrc = good;
    // Flips one bit of the third payload byte, turning 1 into 0, while the stored checksum stays
    // as it was.
    badCrc[proto::kHeaderSize + 2] ^= 0x01;
    std::vector<uint8_t> oversize = good;
    // The length sits at bytes 2 and 3. The checksum no longer fits either, yet Oversize is
    // expected: the length has to be judged without waiting for a payload of that size.
    proto::putU16(&oversize[2], static_cast<uint16_t>(proto::kMaxPayload + 1));
    std::vector<uint8_t> unknown = good;
    unknown[4] = 0x7F;
    // The checksum is made to fit the changed type byte, or the frame would count as Damaged
    // instead of UnknownType. It runs from byte 2, leaving out the two marker bytes, up to the
    // checksum itself; with this payload of 5 that is kHeaderSize + 3 bytes.
    proto::putU32(&unknown[unknown.size() - 4],
                  proto::crc32(&unknown[2], unknown.size() - 2 - proto::kCrcSize));
    const std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
    // Holds both marker bytes but never as a pair, and ends in 0xA5 right before the good frame's
    // own 0xA5. The decoder must drop the first of the two and still start at the second.
    const std::vector<uint8_t> garbage = {0x00, 0xA5, 0x13, 0x5A, 0xFF, 0xA5};
    // In the lone marker case the good frame's own marker lands where a length belongs and reads
    // as too large. The good frame is found only if the decoder searches again within the bytes it
    // took for a header.
    return {
        {"truncated", truncated, {}},
        {"bad checksum", badCrc, {"Damaged"}},
        {"oversize length", oversize, {"Oversize"}},
        {"unknown type", unknown, {"UnknownType"}},
        {"garbage before a frame", concat({garbage, good}), {"FrameReady"}},
        {"damaged then good", concat({badCrc, good}), {"Damaged", "FrameReady"}},
        {"oversize then good", concat({oversize, good}), {"Oversize", "FrameReady"}},
        {"unknown then good", concat({unknown, good}), {"UnknownType", "FrameReady"}},
        {"lone marker then good", concat({{0xA5, 0x5A}, good}), {"Oversize", "FrameReady"}},
    };
}

TEST(FrameCodec, RejectsDamageAndFindsTheNextFrame) {
    for (const RejectionCase& c : rejectionCases()) {
        EXPECT_EQ(eventsOf(c.stream), c.events) << c.name;
    }
}

TEST(FrameCodec, ExpiringACutShortFrameRecoversAFrameHiddenBehindIt) {
    const std::vector<uint8_t> good = frameOf(FrameType::DataAck, 3, patterned(10));
    // A header announcing 200 bytes swallows the good frame that follows.
    std::vector<uint8_t> stuck = frameOf(FrameType::WriteData, 1, patterned(200));
    // Keeps the header and 5 of the 200 payload bytes. The whole good frame is shorter than the
    // missing 195, so the decoder takes it for payload and still wants more.
    stuck.resize(proto::kHeaderSize + 5);
    const std::vector<uint8_t> stream = concat({stuck, good});
    FrameDecoder decoder;
    decoder.feed(stream.data(), stream.size());
    Frame frame;
    ASSERT_EQ(decoder.next(frame), DecodeResult::NeedMore);
    ASSERT_TRUE(decoder.midFrame());
    // Giving up on the stuck frame must search the bytes already held, as nothing more is fed.
    // Sequence 3 shows that the good frame came out and not the cut one, which has 1.
    ASSERT_EQ(decoder.expire(frame), DecodeResult::FrameReady);
    EXPECT_EQ(frame.sequence, 3u);
    EXPECT_FALSE(decoder.midFrame());
}

TEST(FrameCodec, WantedStopsAtTheFrameEnd) {
    const std::vector<uint8_t> first = frameOf(FrameType::DataAck, 1, patterned(10));
    // A payload of 300 does not fit one length byte, so both bytes of the field count towards what
    // wanted() asks for.
    const std::vector<uint8_t> second = frameOf(FrameType::DataAck, 2, patterned(300));
    const std::vector<uint8_t> stream = concat({first, second});
    FrameDecoder decoder;
    Frame frame;
    size_t at = 0;
    std::vector<uint32_t> sequences;
    while (at < stream.size()) {
        const size_t step = decoder.wanted();
        // Checked before the feed, which would otherwise read beyond the vector. The loop also
        // needs wanted() to be at least 1 each time, since a step of 0 would never move `at`.
        ASSERT_LE(at + step, stream.size()) << "asked past the end at " << at;
        decoder.feed(&stream[at], step);
        at += step;
        if (decoder.next(frame) == DecodeResult::FrameReady) {
            sequences.push_back(frame.sequence);
            // With a frame just delivered, nothing of the next one may have been taken in yet.
            EXPECT_FALSE(decoder.midFrame());
        }
    }
    EXPECT_EQ(sequences, (std::vector<uint32_t>{1, 2}));
}

TEST(FrameCodec, CountsSkippedGarbage) {
    // None of the five leading bytes is a marker byte, so the count must be exactly 5, with no
    // byte of the frame itself included.
    const std::vector<uint8_t> stream =
        concat({{1, 2, 3, 4, 5}, frameOf(FrameType::CommandReply, 9, {0, 0, 0, 0, 0, 0})});
    FrameDecoder decoder;
    decoder.feed(stream.data(), stream.size());
    Frame frame;
    EXPECT_EQ(decoder.next(frame), DecodeResult::FrameReady);
    EXPECT_EQ(decoder.garbageBytes(), 5u);
}

}  // namespace
