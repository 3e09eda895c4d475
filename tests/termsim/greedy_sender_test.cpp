// A sender that ignores the receive window is caught over plain TCP with
// replies sent at once: an acknowledgement only makes room for blocks sent
// after it went out, and a sender writing every block at once has sent them
// all before any acknowledgement could reach it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frame.h"
#include "frame_pump.h"
#include "messages.h"
#include "test_fixtures.h"

namespace {

using proto::FrameType;
using proto::Status;

constexpr unsigned kTimeoutMs = 3000;
constexpr unsigned kBlocks = 97;
constexpr uint32_t kSequence = 1;

// Every data frame of a write of `blocks` blocks of `block` bytes, back to back.
std::vector<uint8_t> allDataFrames(unsigned blocks, uint32_t block) {
    const std::vector<uint8_t> bytes(block, 0x5A);
    std::vector<uint8_t> frames;
    for (unsigned i = 0; i < blocks; ++i) {
        proto::WriteData data;
        data.offset = i * block;
        data.bytes = bytes.data();
        data.length = block;
        const std::vector<uint8_t> frame =
            proto::encodeFrame(FrameType::WriteData, kSequence, proto::encode(data));
        frames.insert(frames.end(), frame.begin(), frame.end());
    }
    return frames;
}

// Begins a write, then sends all its blocks in one go without reading a
// single acknowledgement; returns the status of each acknowledgement.
std::vector<uint16_t> sendGreedily(proto::Link& link, uint32_t block) {
    proto::FramePump pump(link, nullptr);
    proto::WriteBegin begin;
    begin.kind = proto::kDataWavePackage;
    begin.total = kBlocks * block;
    begin.blockSize = static_cast<uint16_t>(block);
    std::vector<uint16_t> statuses;
    proto::Frame reply;
    if (!pump.send(FrameType::WriteBegin, kSequence, proto::encode(begin)) ||
        pump.receive(reply, kTimeoutMs) != proto::PumpResult::Frame) {
        return statuses;
    }
    const std::vector<uint8_t> frames = allDataFrames(kBlocks, block);
    if (!link.writeAll(frames.data(), frames.size())) return statuses;
    proto::DataAck ack;
    while (statuses.size() < kBlocks &&
           pump.receive(reply, kTimeoutMs) == proto::PumpResult::Frame &&
           proto::decode(reply.payload, ack)) {
        statuses.push_back(ack.status);
    }
    return statuses;
}

TEST(TermsimGreedySender, IsRefusedOverTcpWithoutHeldBackReplies) {
    struct Case {
        const char* window;
        uint32_t block;
        unsigned refusedFrom;  // index of the first refused block
    };
    const Case cases[] = {
        {"8:32768", 1024, 8},  // the frames run out
        {"16:8192", 1024, 8},  // the bytes run out
        {"0", 512, 8},         // an older terminal: eight blocks of the begin's size
    };
    const std::string work = termsim::makeTempDirectory("greedy-");
    ASSERT_FALSE(work.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        std::string error;
        auto terminal = termsim::TerminalUnderTest::start(termsim::LinkKind::Tcp, work,
                                                          {"--rx-window", c.window}, error);
        ASSERT_TRUE(terminal) << error;
        auto link = terminal->connect(error);
        ASSERT_TRUE(link) << error;
        const std::vector<uint16_t> statuses = sendGreedily(*link, c.block);
        // After the refusal the write is gone: later blocks are out of sequence.
        ASSERT_EQ(statuses.size(), kBlocks);
        for (unsigned i = 0; i < kBlocks; ++i) {
            const Status expected = i < c.refusedFrom    ? Status::Ok
                                    : i == c.refusedFrom ? Status::Refused
                                                         : Status::OutOfSequence;
            ASSERT_EQ(statuses[i], static_cast<uint16_t>(expected)) << "block " << i;
        }
        const std::vector<std::string> log = terminal->requestSummaries();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(),
                  "write 25 " + std::to_string(c.refusedFrom * c.block) + " window-exceeded");
    }
    std::filesystem::remove_all(work);
}

}  // namespace
