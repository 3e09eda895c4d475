// The write's window against the window termsim states: the client never
// goes past it, over TCP and a serial line, whatever the block size; over
// TCP the whole stated window goes out at once, blocks grow on
// a clean line, and damage under a wide window is resent without a second
// commit. termsim itself refuses a sender that ignores its window.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "byte_order.h"
#include "client_session.h"
#include "data_trace.h"
#include "frame_pump.h"
#include "messages.h"
#include "request_summary.h"
#include "termsim_session.h"
#include "test_fixtures.h"
#include "wave_package.h"

namespace {

using proto::FrameType;
using proto::kCommandWriteEnd;
using proto::kDataWavePackage;
using termsim::LinkKind;
using termsim::makePackage;

class Window : public TracedSession {
protected:
    // The data phase is what these tests watch: the terminal holds nothing.
    void startTraced(const std::vector<std::string>& extra, LinkKind kind = LinkKind::Tcp) {
        startOnEmptyStore(extra, kind);
        traceSession();
    }

    // Writes and commits `package`; the terminal must hold exactly it.
    void writeAndCommit(const std::vector<uint8_t>& package, uint32_t blockSize,
                        const std::string& name) {
        const size_t logBefore = requests().size();
        uint16_t status = 0xFFFF;
        ASSERT_EQ(session_->writeData(kDataWavePackage, package.data(),
                                      static_cast<uint32_t>(package.size()), blockSize, &status,
                                      kTimeoutMs, nullptr),
                  ZQ_OK)
            << name << ": status " << status << "\n"
            << requests();
        ASSERT_EQ(session_->command(kCommandWriteEnd, 0, nullptr, kTimeoutMs), ZQ_OK) << name;
        EXPECT_EQ(termsim::readWholeFile(terminal_->storePath("package.bin")),
                  std::string(package.begin(), package.end()))
            << name;
        // Only what this write logged: the store outlives a restart.
        const std::vector<std::string> log =
            fixture::summariseRequests(requests().substr(logBefore));
        for (const std::string& line :
             fixture::writeCommittedRequests(static_cast<uint32_t>(package.size()))) {
            EXPECT_EQ(std::count(log.begin(), log.end(), line), 1) << name << ": " << line << "\n"
                                                                   << requests();
        }
        EXPECT_EQ(countOf(requests(), "window-exceeded"), 0u) << name;
    }
};

std::vector<uint8_t> largestPackage() {
    return makePackage({65535, 65535, 65535, 65535, 65535, 65535}, 21);
}

struct WindowCase {
    const char* name;
    LinkKind link;
    std::vector<std::string> options;
    uint32_t blockSize;
    uint32_t statedBytes;  // 0: nothing stated
};

// Replies are held back a little over TCP, so that the window fills before
// the first acknowledgement comes back.
const WindowCase kWindowCases[] = {
    {"2 frames, auto", LinkKind::Tcp, {"--rx-window", "2:4096", "--delay-ms", "5"}, 0, 4096},
    {"3 frames of 512", LinkKind::Tcp, {"--rx-window", "3:8192", "--delay-ms", "5"}, 512, 8192},
    {"wide, auto", LinkKind::Tcp, {"--delay-ms", "20"}, 0, 512 * 1024},
    {"wide, 16", LinkKind::Tcp, {}, 16, 512 * 1024},
    {"wide, 100", LinkKind::Tcp, {}, 100, 512 * 1024},
    {"wide, 4096", LinkKind::Tcp, {"--delay-ms", "5"}, 4096, 512 * 1024},
    {"one KiB, 4096 asked", LinkKind::Tcp, {"--rx-window", "64:1024"}, 4096, 1024},
    {"old terminal, auto", LinkKind::Tcp, {"--rx-window", "0", "--delay-ms", "5"}, 0, 0},
    {"2 frames, auto, serial", LinkKind::Serial, {"--rx-window", "2:4096"}, 0, 4096},
    {"wide, auto, serial", LinkKind::Serial, {}, 0, 512 * 1024},
    {"old terminal, serial", LinkKind::Serial, {"--rx-window", "0"}, 1024, 0},
};

TEST_F(Window, TheClientKeepsToTheStatedWindowAndCommitsTheSamePackageWhateverTheBlocks) {
    for (const WindowCase& c : kWindowCases) {
        SCOPED_TRACE(c.name);
        trace_ = DataTrace();
        startTraced(c.options, c.link);
        // A serial line at 115200 baud carries a smaller package in a few seconds.
        // and very small blocks make many frames: both take a smaller package.
        const bool small = c.link == LinkKind::Serial || (c.blockSize != 0 && c.blockSize < 512);
        const std::vector<uint8_t> package =
            small ? makePackage({20000, 0, 9000, 0, 1, 0}, 4) : largestPackage();
        writeAndCommit(package, c.blockSize, c.name);
        if (c.statedBytes != 0) {
            EXPECT_LE(trace_.largestBlock(), c.statedBytes);
        }
    }
}

// An older terminal takes fixed blocks at multiples of the begin's size.
TEST_F(Window, AnOldTerminalGetsFixedBlocksAndAWindowOfEight) {
    startTraced({"--rx-window", "0", "--delay-ms", "30"});
    const std::vector<uint8_t> package = makePackage({30000, 0, 0, 0, 0, 1234}, 5);
    writeAndCommit(package, proto::client::kAutoBlockSize, "old terminal");
    ASSERT_FALSE(trace_.sent.empty());
    for (size_t i = 0; i < trace_.sent.size(); ++i) {
        const auto& [offset, bytes] = trace_.sent[i];
        EXPECT_EQ(offset % 1024, 0u) << "frame " << i;
        EXPECT_EQ(bytes, std::min<uint32_t>(1024, static_cast<uint32_t>(package.size()) - offset))
            << "frame " << i;
    }
    EXPECT_EQ(trace_.mostInFlight, proto::kLegacyWindowFrames);
}

// With replies 200 ms late, eight frames would leave the link idle most of
// the time, and growing the window would cost round trips: over TCP, which
// paces itself and damages no frame, the whole stated window goes out before
// the first acknowledgement can come back, in the largest blocks.
TEST_F(Window, OverTcpTheWholeStatedWindowGoesOutAtOnce) {
    startTraced({"--rx-window", "64:262144", "--delay-ms", "200"});
    writeAndCommit(largestPackage(), proto::client::kAutoBlockSize, "wide window");
    EXPECT_EQ(trace_.mostInFlight, 64u);
    EXPECT_EQ(trace_.sent.front().second, proto::kMaxBlockSize);
}

// On a serial line blocks start at 1024 bytes and grow while the line stays
// clean; damage makes them smaller again.
TEST_F(Window, BlocksGrowOnACleanSerialLineAndShrinkAfterDamage) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        uint32_t largest;  // a damaged line keeps them from growing far
        bool shrinks;
    };
    const Case cases[] = {
        {"clean", {}, proto::kMaxBlockSize, false},
        {"damaged", {"--corrupt-every", "data:60"}, 2048, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trace_ = DataTrace();
        startTraced(c.options, LinkKind::Serial);
        writeAndCommit(makePackage({65535, 65535, 65535, 0, 0, 0}, 6),
                       proto::client::kAutoBlockSize, c.name);
        EXPECT_EQ(trace_.sent.front().second, proto::client::kDefaultBlockSize);
        EXPECT_EQ(trace_.largestBlock(), c.largest);
        // A new block smaller than one sent before it, other than the last.
        bool shrank = false;
        uint32_t largest = 0;
        for (size_t i = 0; i + 1 < trace_.sent.size(); ++i) {
            shrank = shrank || trace_.sent[i].second < largest;
            largest = std::max(largest, trace_.sent[i].second);
        }
        EXPECT_EQ(shrank, c.shrinks);
    }
}

// A block size the caller chose stays as it is, also with a wide window.
TEST_F(Window, AChosenBlockSizeNeverGrows) {
    startTraced({"--delay-ms", "10"});
    const std::vector<uint8_t> package = largestPackage();
    writeAndCommit(package, 512, "512");
    for (size_t i = 0; i + 1 < trace_.sent.size(); ++i) {
        ASSERT_EQ(trace_.sent[i].second, 512u) << "frame " << i;
    }
}

TEST_F(Window, DamagedFramesUnderAWideWindowAreResentAndCommittedOnce) {
    for (const char* every : {"data:7", "5", "reply:3"}) {
        SCOPED_TRACE(every);
        trace_ = DataTrace();
        startTraced({"--corrupt-every", every, "--delay-ms", "10"});
        const std::vector<uint8_t> package = largestPackage();
        writeAndCommit(package, proto::client::kAutoBlockSize, every);
        if (std::string(every) != "reply:3") {
            EXPECT_GT(trace_.bytesSent(), package.size());
        }
    }
}

// A sender that ignores the window: begin, then frames without waiting for
// any answer. termsim holds its replies back so that none can have reached
// the sender before the last frame arrives.
class GreedySender : public TermsimSession {
protected:
    // Sends `frames` blocks of `block` bytes and returns the status of each
    // acknowledgement.
    std::vector<uint16_t> sendAhead(unsigned frames, uint32_t block) {
        proto::FramePump pump(*link_, nullptr);
        proto::WriteBegin begin;
        begin.kind = kDataWavePackage;
        begin.total = 64 * 1024;
        begin.blockSize = static_cast<uint16_t>(block);
        std::vector<uint16_t> statuses;
        proto::Frame reply;
        if (!pump.send(FrameType::WriteBegin, 1, proto::encode(begin)) ||
            pump.receive(reply, kTimeoutMs) != proto::PumpResult::Frame) {
            return statuses;
        }
        const std::vector<uint8_t> bytes(block, 0x5A);
        for (unsigned i = 0; i < frames; ++i) {
            proto::WriteData data;
            data.offset = i * block;
            data.bytes = bytes.data();
            data.length = block;
            if (!pump.send(FrameType::WriteData, 1, proto::encode(data))) return statuses;
        }
        proto::DataAck ack;
        while (statuses.size() < frames &&
               pump.receive(reply, kTimeoutMs) == proto::PumpResult::Frame &&
               proto::decode(reply.payload, ack)) {
            statuses.push_back(ack.status);
        }
        return statuses;
    }
};

TEST_F(GreedySender, IsRefusedOnceItGoesPastTheFramesOrBytesStated) {
    struct Case {
        const char* window;
        unsigned frames;
        uint32_t block;
        unsigned refusedFrom;  // index of the first refused frame; frames: none
    };
    const Case cases[] = {
        {"4:16384", 4, 1024, 4},                           // exactly the window: all taken
        {"4:16384", 6, 1024, 4}, {"16:2048", 3, 1024, 2},  // the bytes run out first
        {"0", 8, 1024, 8},  // an older terminal: eight frames of the begin's size
        {"0", 9, 1024, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + std::to_string(c.frames));
        start({"--rx-window", c.window, "--delay-ms", "300"});
        const size_t exceededBefore = countOf(requests(), "window-exceeded");
        const std::vector<uint16_t> statuses = sendAhead(c.frames, c.block);
        // After the refusal the write is gone: later frames are out of sequence.
        ASSERT_EQ(statuses.size(), c.frames);
        for (unsigned i = 0; i < statuses.size(); ++i) {
            const int expected = i < c.refusedFrom ? 0 : i == c.refusedFrom ? 1 : 3;
            EXPECT_EQ(statuses[i], expected) << "frame " << i;
        }
        const bool refused = c.refusedFrom < c.frames;
        EXPECT_EQ(countOf(requests(), "\"status\":\"window-exceeded\""),
                  exceededBefore + (refused ? 1 : 0))
            << requests();
    }
}

}  // namespace
