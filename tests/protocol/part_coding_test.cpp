// The stream coded part by part: each part goes as the smallest of its
// codings (audio for a slot of a voice, deflate for noise, the header as it
// is) and decodes into exactly its length; a FLAC stream that states more
// than its slot needs, or decodes to more or less, is refused.
#include <gtest/gtest.h>

#include <FLAC/stream_encoder.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "byte_order.h"
#include "flac_slot.h"
#include "part_coding.h"
#include "zlib_stream.h"

namespace {

using Bytes = std::vector<uint8_t>;

// 8-bit samples of a voice-like sound with a little noise.
Bytes voice(size_t length, unsigned seed) {
    Bytes bytes(length);
    uint32_t noise = seed;
    for (size_t i = 0; i < length; ++i) {
        // The multiplication wraps modulo 2^32, so a seed gives the same bytes on every run. The
        // top three bits add 0 to 7.
        noise = noise * 1103515245u + 12345u;
        const double t = static_cast<double>(i);
        // The sum stays between 128 - 40 - 15 = 73 and 128 + 40 + 15 + 7 = 190, so the cast to a
        // byte never wraps.
        bytes[i] = static_cast<uint8_t>(128 + 40 * std::sin(t * 0.05 * seed) +
                                        15 * std::sin(t * 0.23) + (noise >> 29));
    }
    return bytes;
}

// White noise over `levels` levels around the midpoint: at a third of full
// scale a byte coder's Huffman codes beat audio's Rice codes; at full scale
// nothing shrinks it.
Bytes noise(size_t length, uint32_t levels) {
    Bytes bytes(length);
    uint32_t state = 7;
    for (uint8_t& byte : bytes) {
        state = state * 1103515245u + 12345u;
        // With 77 levels the bytes run from 128 - 38 = 90 to 166; with 256 they run from 0 to 255.
        // More than 256 levels would wrap.
        byte = static_cast<uint8_t>(128 - levels / 2 + (state >> 16) % levels);
    }
    return bytes;
}

FLAC__StreamEncoderWriteStatus collect(const FLAC__StreamEncoder*, const FLAC__byte buffer[],
                                       size_t bytes, uint32_t, uint32_t, void* data) {
    // data is the pointer given to FLAC__stream_encoder_init_stream, here the caller's output
    // vector; libFLAC calls this repeatedly as it produces bytes.
    auto& out = *static_cast<Bytes*>(data);
    out.insert(out.end(), buffer, buffer + bytes);
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

// A FLAC stream of another shape than a slot's, straight from libFLAC.
Bytes flacOfShape(const Bytes& samples, uint32_t channels, uint32_t bits, uint32_t block) {
    FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
    FLAC__stream_encoder_set_channels(encoder, channels);
    FLAC__stream_encoder_set_bits_per_sample(encoder, bits);
    FLAC__stream_encoder_set_sample_rate(encoder, 8000);
    FLAC__stream_encoder_set_blocksize(encoder, block);
    // Totals count samples per channel, so 40000 interleaved bytes in two channels are stated as
    // 20000.
    FLAC__stream_encoder_set_total_samples_estimate(encoder, samples.size() / channels);
    Bytes out;
    // With no seek callback the encoder cannot go back to rewrite STREAMINFO at the end, so the
    // total stated there is the estimate set above.
    FLAC__stream_encoder_init_stream(encoder, collect, nullptr, nullptr, nullptr, &out);
    std::vector<FLAC__int32> interleaved(samples.begin(), samples.end());
    // FLAC samples are signed: the unsigned midpoint 128 becomes 0, and 0..255 becomes -128..127.
    for (FLAC__int32& sample : interleaved) sample -= 128;
    FLAC__stream_encoder_process_interleaved(encoder, interleaved.data(),
                                             static_cast<uint32_t>(samples.size() / channels));
    FLAC__stream_encoder_finish(encoder);
    FLAC__stream_encoder_delete(encoder);
    return out;
}

Bytes withByte(Bytes bytes, size_t at, uint8_t value) {
    bytes[at] = value;
    return bytes;
}

// STREAMINFO's block sizes (bytes 8..11) stated smaller than the frames'.
Bytes withStatedBlock(Bytes bytes, uint16_t block) {
    // Offset 8 holds the smallest and 10 the largest block size, each high byte first: 1152, or
    // 0x0480, is written as 0x04, 0x80.
    for (size_t at : {8u, 10u}) {
        bytes[at] = static_cast<uint8_t>(block >> 8);
        bytes[at + 1] = static_cast<uint8_t>(block);
    }
    return bytes;
}

TEST(FlacSlot, DecodesOnlyAStreamOfExactlyItsSlot) {
    const Bytes slot = voice(20000, 3);
    const Bytes coded = proto::flacSlot(slot.data(), slot.size());
    ASSERT_GT(coded.size(), proto::kFlacHeadSize);
    // This margin is what makes audio the choice for a voice when codeParts compares the codings.
    EXPECT_LT(coded.size(), proto::deflateBytes(slot.data(), slot.size()).size());
    Bytes damaged = coded;
    damaged[coded.size() / 2] ^= 0x10;
    Bytes trailing = coded;
    trailing.insert(trailing.end(), {0xFF, 0xF8, 0x69, 0x02, 0x00, 0x00});
    // Twice the samples, so that in two channels the stream still has 20000 per channel: its
    // length matches the slot and only its shape is wrong.
    const Bytes twice = [&] {
        Bytes both = slot;
        both.insert(both.end(), slot.begin(), slot.end());
        return both;
    }();
    struct Case {
        const char* name;
        Bytes coded;
        uint32_t length;
        bool decodes;
    };
    // The refused cases each change one thing about a stream or its stated length, so a decoder
    // that drops one check fails under that case's name.
    const Case cases[] = {
        {"as coded", coded, 20000, true},
        {"its length stated one short", coded, 19999, false},
        {"its length stated one long", coded, 20001, false},
        {"a bit flipped in a frame", damaged, 20000, false},
        {"cut within its last frame", Bytes(coded.begin(), coded.end() - 3), 20000, false},
        {"a frame header after its end", trailing, 20000, false},
        {"another marker", withByte(coded, 0, 'F'), 20000, false},
        {"a comment block after STREAMINFO", withByte(coded, 4, 0x00), 20000, false},
        {"frames larger than STREAMINFO states", withStatedBlock(coded, proto::kFlacBlock / 2),
         20000, false},
        {"two channels", flacOfShape(twice, 2, 8, 1152), 20000, false},
        {"16 bits", flacOfShape(slot, 1, 16, 1152), 20000, false},
        {"blocks larger than a terminal takes", flacOfShape(slot, 1, 8, 8192), 20000, false},
        {"nothing", Bytes(), 20000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The decoder gets a bare pointer, so the buffer must have the full stated length before
        // the call.
        Bytes out(c.length, 0);
        EXPECT_EQ(proto::unflacSlot(c.coded.data(), c.coded.size(), c.length, out.data()),
                  c.decodes);
        // After a refusal the contents of out are left unchecked; callers must not count on them.
        if (c.decodes) {
            EXPECT_EQ(out, slot);
        }
    }
}

// What each part is given, read from its piece head.
std::vector<proto::PartCoding> codingsOf(const Bytes& pieces, const std::vector<uint32_t>& parts) {
    std::vector<proto::PartCoding> codings;
    size_t at = 0;
    for (size_t k = 0; k < parts.size(); ++k) {
        codings.push_back(static_cast<proto::PartCoding>(pieces[at]));
        // A piece is a head, with the coding in byte 0 and the coded length from byte 1, followed
        // by that many bytes. The walk has no bounds checks, so it may only be given whole pieces.
        at += proto::kPieceHeadSize + proto::getU32(&pieces[at + 1]);
    }
    return codings;
}

TEST(PartCoding, EachPartGoesAsTheSmallestOfItsCodingsAndDecodesExactly) {
    // The largest value is 17 * 13 = 221, so the 18 bytes all differ and none wraps.
    Bytes stream(18);
    for (size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<uint8_t>(i * 13);
    for (const Bytes& part : {voice(9000, 2), noise(7000, 77), noise(5000, 256), voice(3, 1)}) {
        stream.insert(stream.end(), part.begin(), part.end());
    }
    // These lengths must follow the order of the stream built above and add up to its size, 21021
    // bytes.
    const std::vector<uint32_t> parts = {18, 9000, 7000, 5000, 3};
    const Bytes pieces = proto::codeParts(stream, parts);
    ASSERT_FALSE(pieces.empty());
    EXPECT_LE(pieces.size(), proto::codedPartsBound(parts));
    // The 5000 bytes of full-scale noise and the 3-byte voice stay stored: neither coding makes
    // them smaller.
    EXPECT_EQ(codingsOf(pieces, parts),
              (std::vector<proto::PartCoding>{proto::PartCoding::Stored, proto::PartCoding::Flac,
                                              proto::PartCoding::Deflate, proto::PartCoding::Stored,
                                              proto::PartCoding::Stored}));
    Bytes decoded;
    ASSERT_TRUE(proto::decodeParts(pieces.data(), pieces.size(), parts, decoded));
    EXPECT_EQ(decoded, stream);
}

TEST(PartCoding, PiecesThatCannotBeTheStreamsAreDamagedAndACutOneLacking) {
    const Bytes stream = voice(6000, 2);
    const std::vector<uint32_t> parts = {1000, 5000};
    const Bytes pieces = proto::codeParts(stream, parts);
    // Offset of the second piece's head: the first head plus the first piece's coded length.
    const size_t second = proto::kPieceHeadSize + proto::getU32(&pieces[1]);
    Bytes longerThanItsPart = pieces;
    // One more than the first part's 1000 bytes. The length alone condemns the piece, before its
    // missing bytes could make it look merely cut.
    proto::putU32(&longerThanItsPart[1], 1001);
    Bytes storedShort = pieces;
    // Only the coding changes; the length field still gives the coded size, while a stored piece
    // must be as long as its part, 1000 bytes.
    storedShort[0] = static_cast<uint8_t>(proto::PartCoding::Stored);
    Bytes trailing = pieces;
    trailing.push_back(0);
    Bytes secondAsDeflate = pieces;
    // The heads and lengths still fit, so the pieces count as Whole, and the fault shows only when
    // the second one is inflated.
    secondAsDeflate[second] = static_cast<uint8_t>(proto::PartCoding::Deflate);
    struct Case {
        const char* name;
        Bytes pieces;
        proto::PiecesArrival arrival;
        bool decodes;
    };
    // Lacking means that what has come so far could still be the start of good pieces; Damaged
    // means that no further bytes could mend it. Whole speaks for the framing only, so decodeParts
    // can still fail, as the last case shows.
    const Case cases[] = {
        {"as coded", pieces, proto::PiecesArrival::Whole, true},
        {"cut in the last piece", Bytes(pieces.begin(), pieces.end() - 1),
         proto::PiecesArrival::Lacking, false},
        {"cut in a piece head", Bytes(pieces.begin(), pieces.begin() + second + 2),
         proto::PiecesArrival::Lacking, false},
        {"an unknown coding", withByte(pieces, 0, 3), proto::PiecesArrival::Damaged, false},
        {"a piece longer than its part", longerThanItsPart, proto::PiecesArrival::Damaged, false},
        {"stored, but not its part's length", storedShort, proto::PiecesArrival::Damaged, false},
        {"a byte after the last piece", trailing, proto::PiecesArrival::Damaged, false},
        {"audio named deflate", secondAsDeflate, proto::PiecesArrival::Whole, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(proto::piecesArrival(c.pieces.data(), c.pieces.size(), parts), c.arrival);
        Bytes decoded;
        EXPECT_EQ(proto::decodeParts(c.pieces.data(), c.pieces.size(), parts, decoded), c.decodes);
    }
}

}  // namespace
