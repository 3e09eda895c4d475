// A client whose compressed stream inflates to another length than its offer
// leaves for it (a bomb that expands past it, or a stream that stops short)
// is answered mismatch at end of data; nothing is staged, so the commit that
// follows is refused and the store stays as it was. So is one whose slot
// coded as audio decodes to more or less than its slot, is damaged, or is
// other audio than the offer's digest names; a client that does not offer
// audio coding writes as before.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "byte_order.h"
#include "crc32.h"
#include "flac_slot.h"
#include "frame_pump.h"
#include "messages.h"
#include "part_coding.h"
#include "test_fixtures.h"
#include "write_offer.h"
#include "zlib_stream.h"

namespace {

using proto::FrameType;
using proto::Status;
using Bytes = std::vector<uint8_t>;

constexpr unsigned kTimeoutMs = 3000;

proto::WriteOffer offerOf(const Bytes& package,
                          uint16_t features = proto::kFeatureHeldSlots | proto::kFeatureZlib) {
    proto::WriteOffer offer;
    offer.begin.kind = proto::kDataWavePackage;
    offer.begin.total = static_cast<uint32_t>(package.size());
    offer.begin.blockSize = 1024;
    offer.features = features;
    offer.packageCrc = proto::crc32(package.data(), package.size());
    offer.header = proto::wavepkg::decodeHeader(package.data());
    EXPECT_TRUE(proto::slotDigests(package.data(), package.size(), offer.digests));
    return offer;
}

// Sends a request and gives its reply's payload; empty when none came.
Bytes ask(proto::FramePump& pump, FrameType type, uint32_t sequence, const Bytes& payload) {
    proto::Frame reply;
    if (!pump.send(type, sequence, payload)) return {};
    while (pump.receive(reply, kTimeoutMs) == proto::PumpResult::Frame) {
        if (reply.sequence == sequence && reply.type == proto::replyTypeFor(type)) {
            return reply.payload;
        }
    }
    return {};
}

uint16_t statusOf(const Bytes& payload) {
    proto::StatusReply reply;
    return proto::decode(payload, reply) ? reply.status : 0xFFFF;
}

TEST(TermsimCompressedStream, ThatInflatesToAnotherLengthIsRefused) {
    const Bytes package = termsim::makePackage({3000, 0, 1000, 0, 0, 500}, 7);
    struct Case {
        const char* name;
        Bytes wire;
    };
    const Case cases[] = {
        {"a megabyte of zeros", proto::deflateStream(Bytes(1 << 20, 0))},
        {"the package less a byte",
         proto::deflateStream(Bytes(package.begin(), package.end() - 1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string work = termsim::makeTempDirectory("inflate-");
        ASSERT_FALSE(work.empty());
        std::string error;
        auto terminal = termsim::TerminalUnderTest::start(termsim::LinkKind::Tcp, work,
                                                          {"--offer-features", "3"}, error);
        ASSERT_TRUE(terminal) << error;
        auto link = terminal->connect(error);
        ASSERT_TRUE(link) << error;
        proto::FramePump pump(*link, nullptr);
        proto::OfferReply offered;
        ASSERT_TRUE(proto::decode(
            ask(pump, FrameType::WriteBegin, 1, proto::encode(offerOf(package))), offered));
        ASSERT_EQ(offered.features & proto::kFeatureZlib, proto::kFeatureZlib);
        // Well inside the window: every block can go before any answer.
        ASSERT_LT(c.wire.size(), 64u * 1024);
        for (uint32_t offset = 0; offset < c.wire.size(); offset += 1024) {
            proto::WriteData data{offset, c.wire.data() + offset,
                                  std::min<size_t>(1024, c.wire.size() - offset)};
            ASSERT_TRUE(pump.send(FrameType::WriteData, 1, proto::encode(data)));
        }
        proto::WriteEnd end{static_cast<uint32_t>(package.size())};
        EXPECT_EQ(statusOf(ask(pump, FrameType::WriteEnd, 2, proto::encode(end))),
                  static_cast<uint16_t>(Status::Mismatch));
        proto::CommandRequest commit{proto::kCommandWriteEnd, 0,
                                     static_cast<uint32_t>(package.size()),
                                     proto::crc32(package.data(), package.size())};
        EXPECT_EQ(statusOf(ask(pump, FrameType::Command, 3, proto::encode(commit))),
                  static_cast<uint16_t>(Status::Refused));
        EXPECT_FALSE(std::filesystem::exists(terminal->storePath("package.bin")));
        terminal.reset();
        std::filesystem::remove_all(work);
    }
}

// A package of three slots of a voice-like wave: audio coding codes them as
// audio.
Bytes voicedPackage() {
    Bytes package = termsim::makePackage({3000, 0, 2500, 0, 0, 2000}, 7);
    for (size_t i = proto::wavepkg::kHeaderSize; i < package.size(); ++i) {
        const double t = static_cast<double>(i);
        package[i] = static_cast<uint8_t>(128 + 45 * std::sin(t * 0.07) + 10 * std::sin(t * 0.4));
    }
    return package;
}

// An offered write of `wire` to a terminal that takes every feature: the
// features it took, and its answers to end of data and to the commit.
struct Outcome {
    uint16_t taken = 0;
    uint16_t end = 0xFFFF;
    uint16_t commit = 0xFFFF;
    bool stored = false;
};

Outcome writeOffered(const Bytes& package, uint16_t features, const Bytes& wire) {
    Outcome outcome;
    const std::string work = termsim::makeTempDirectory("audio-");
    EXPECT_FALSE(work.empty());
    std::string error;
    auto terminal = termsim::TerminalUnderTest::start(termsim::LinkKind::Tcp, work,
                                                      {"--offer-features", "15"}, error);
    EXPECT_TRUE(terminal) << error;
    if (!terminal) return outcome;
    auto link = terminal->connect(error);
    EXPECT_TRUE(link) << error;
    if (!link) return outcome;
    proto::FramePump pump(*link, nullptr);
    proto::OfferReply offered;
    EXPECT_TRUE(proto::decode(
        ask(pump, FrameType::WriteBegin, 1, proto::encode(offerOf(package, features))), offered));
    outcome.taken = offered.features;
    EXPECT_LT(wire.size(), 64u * 1024);
    for (uint32_t offset = 0; offset < wire.size(); offset += 1024) {
        proto::WriteData data{offset, wire.data() + offset,
                              std::min<size_t>(1024, wire.size() - offset)};
        EXPECT_TRUE(pump.send(FrameType::WriteData, 1, proto::encode(data)));
    }
    proto::WriteEnd end{static_cast<uint32_t>(package.size())};
    outcome.end = statusOf(ask(pump, FrameType::WriteEnd, 2, proto::encode(end)));
    proto::CommandRequest commit{proto::kCommandWriteEnd, 0, static_cast<uint32_t>(package.size()),
                                 proto::crc32(package.data(), package.size())};
    outcome.commit = statusOf(ask(pump, FrameType::Command, 3, proto::encode(commit)));
    outcome.stored = termsim::readWholeFile(terminal->storePath("package.bin")) ==
                     std::string(package.begin(), package.end());
    terminal.reset();
    std::filesystem::remove_all(work);
    return outcome;
}

void appendPiece(Bytes& pieces, proto::PartCoding coding, const Bytes& coded) {
    pieces.push_back(static_cast<uint8_t>(coding));
    pieces.resize(pieces.size() + 4);
    proto::putU32(&pieces[pieces.size() - 4], static_cast<uint32_t>(coded.size()));
    pieces.insert(pieces.end(), coded.begin(), coded.end());
}

// The header stored, then each slot of `package` as audio, slot 2 (the
// second present) as `second` has it instead.
Bytes piecesWithSecondSlot(const Bytes& package, const Bytes& second) {
    Bytes pieces;
    appendPiece(pieces, proto::PartCoding::Stored,
                Bytes(package.begin(), package.begin() + proto::wavepkg::kHeaderSize));
    const proto::wavepkg::Header header = proto::wavepkg::decodeHeader(package.data());
    int present = 0;
    for (int k = 0; k < proto::wavepkg::kSlotCount; ++k) {
        if (header.present[k] == 0) continue;
        const uint8_t* slot = package.data() + proto::wavepkg::blockOffset(header, k);
        appendPiece(pieces, proto::PartCoding::Flac,
                    ++present == 2 ? second : proto::flacSlot(slot, header.length[k]));
    }
    return pieces;
}

TEST(TermsimAudioCodedStream, ASlotThatDecodesToOtherSamplesIsRefused) {
    const Bytes package = voicedPackage();
    const proto::wavepkg::Header header = proto::wavepkg::decodeHeader(package.data());
    const uint8_t* slot = package.data() + proto::wavepkg::blockOffset(header, 2);
    const uint32_t length = header.length[2];
    Bytes longer(slot, slot + length);
    longer.push_back(128);
    Bytes other(slot, slot + length);
    other[length / 2] ^= 0x01;
    Bytes damaged = proto::flacSlot(slot, length);
    damaged[damaged.size() / 2] ^= 0x20;
    const auto mismatch = static_cast<uint16_t>(Status::Mismatch);
    struct Case {
        const char* name;
        Bytes second;
        uint16_t end;
    };
    const Case cases[] = {
        {"as coded", proto::flacSlot(slot, length), 0},
        {"a sample short", proto::flacSlot(slot, length - 1), mismatch},
        {"a sample long", proto::flacSlot(longer.data(), longer.size()), mismatch},
        {"a frame damaged", damaged, mismatch},
        {"a sample other than the digest's", proto::flacSlot(other.data(), other.size()), mismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome =
            writeOffered(package, proto::kKnownFeatures, piecesWithSecondSlot(package, c.second));
        EXPECT_EQ(outcome.taken & proto::kFeatureAudio, proto::kFeatureAudio);
        EXPECT_EQ(outcome.end, c.end);
        EXPECT_EQ(outcome.commit, c.end == 0 ? 0 : static_cast<uint16_t>(Status::Refused));
        EXPECT_EQ(outcome.stored, c.end == 0);
    }
}

// A client of before offers held slots, zlib and resume: the terminal takes
// those, and the deflated stream commits.
TEST(TermsimAudioCodedStream, AnOfferWithoutItIsWrittenAsBefore) {
    const Bytes package = voicedPackage();
    const uint16_t before = proto::kFeatureHeldSlots | proto::kFeatureZlib | proto::kFeatureResume;
    const Outcome outcome = writeOffered(package, before, proto::deflateStream(package));
    EXPECT_EQ(outcome.taken, before);
    EXPECT_EQ(outcome.end, 0);
    EXPECT_EQ(outcome.commit, 0);
    EXPECT_TRUE(outcome.stored);
}

}  // namespace
