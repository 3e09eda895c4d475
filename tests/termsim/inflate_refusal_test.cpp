// A client whose compressed stream inflates to another length than its offer
// leaves for it (a bomb that expands past it, or a stream that stops short)
// is answered mismatch at end of data; nothing is staged, so the commit that
// follows is refused and the store stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "crc32.h"
#include "frame_pump.h"
#include "messages.h"
#include "test_fixtures.h"
#include "write_offer.h"
#include "zlib_stream.h"

namespace {

using proto::FrameType;
using proto::Status;
using Bytes = std::vector<uint8_t>;

constexpr unsigned kTimeoutMs = 3000;

proto::WriteOffer offerOf(const Bytes& package) {
    proto::WriteOffer offer;
    offer.begin.kind = proto::kDataWavePackage;
    offer.begin.total = static_cast<uint32_t>(package.size());
    offer.begin.blockSize = 1024;
    offer.features = proto::kFeatureHeldSlots | proto::kFeatureZlib;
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

}  // namespace
