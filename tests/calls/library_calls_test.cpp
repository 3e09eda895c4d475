// The library's call rules (library_calls.h) over a real link to termsim:
// what they refuse before anything reaches the terminal, the percents of a
// write, the block size a write sends and the pieces a package is read in.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "byte_order.h"
#include "frame.h"
#include "library_calls.h"
#include "messages.h"
#include "request_summary.h"
#include "send_plan.h"
#include "termsim_session.h"
#include "wave_package.h"

namespace {

using termsim::makePackage;

// Every percent a write reports, in order.
class RecordedPercents : public calls::PercentSink {
public:
    void percent(int value) override { values.push_back(value); }
    std::vector<int> values;
};

std::vector<int> percentsUpTo(int last) {
    std::vector<int> values;
    for (int percent = 0; percent <= last; ++percent) values.push_back(percent);
    return values;
}

// What the client sent: the size of each data frame's block, and how many
// requests it made in all.
struct SentFrames {
    std::vector<uint32_t> blocks;
    unsigned reads = 0;

    void note(const uint8_t* frame) {
        const auto type = static_cast<proto::FrameType>(frame[4]);
        if (type == proto::FrameType::WriteData) blocks.push_back(proto::getU16(frame + 2) - 4u);
        if (type == proto::FrameType::ReadRequest) ++reads;
    }
};

class LibraryCallsTest : public TermsimSession {
protected:
    void startTraced(const std::vector<std::string>& extra) {
        start(extra);
        session_ = std::make_unique<proto::client::ClientSession>(
            *link_, [this](char direction, const uint8_t* frame, size_t) {
                if (direction == '>') sent_.note(frame);
            });
    }

    calls::LibraryCalls callsWith(long blockSize) {
        return calls::LibraryCalls({session_.get(), ZQ_ERR_NOT_OPEN}, blockSize);
    }

    static calls::DataCall packageCall(unsigned long length) {
        calls::DataCall call;
        call.kind = proto::kDataWavePackage;
        call.length = length;
        call.timeoutMs = kTimeoutMs;
        return call;
    }

    long write(const std::vector<uint8_t>& package, long blockSize,
               calls::PercentSink* percents = nullptr) {
        return callsWith(blockSize).writeData(
            packageCall(package.size() - proto::wavepkg::kHeaderSize), package.data(), percents);
    }

    std::vector<std::string> summaries() const { return fixture::summariseRequests(requests()); }

    SentFrames sent_;
};

// Arguments the library refuses are refused before the call looks for its
// connection: the terminal never hears of them, and the count says nothing moved.
TEST_F(LibraryCallsTest, CallsThatBreakTheRulesNeverReachTheTerminal) {
    start({});
    const std::vector<uint8_t> package = makePackage({300, 0, 200, 0, 0, 0}, 3);
    const unsigned long total = package.size() - proto::wavepkg::kHeaderSize;
    std::vector<uint8_t> buffer(proto::wavepkg::kMaxPackage);
    const calls::LibraryCalls calls = callsWith(proto::client::kDefaultBlockSize);
    unsigned long count = 99;
    auto with = [&count](calls::DataCall call) {
        call.count = &count;
        return call;
    };
    auto withKind = [&with](long kind) {
        calls::DataCall call = with(packageCall(16));
        call.kind = kind;
        return call;
    };
    auto reserved = [&with]() {
        calls::DataCall call = with(packageCall(16));
        call.reserved = 1;
        return call;
    };
    const struct {
        const char* name;
        std::function<long()> call;
    } cases[] = {
        {"data total one short",
         [&] { return calls.writeData(with(packageCall(total - 1)), package.data(), nullptr); }},
        {"data total one over",
         [&] { return calls.writeData(with(packageCall(total + 1)), package.data(), nullptr); }},
        {"data total past the largest package",
         [&] {
             return calls.writeData(with(packageCall(proto::wavepkg::kMaxPackage)), buffer.data(),
                                    nullptr);
         }},
        {"no package, a data total",
         [&] { return calls.writeData(with(packageCall(total)), nullptr, nullptr); }},
        {"no package, no data total",
         [&] { return calls.writeData(with(packageCall(0)), nullptr, nullptr); }},
        {"write of a negative kind",
         [&] { return calls.writeData(withKind(-1), buffer.data(), nullptr); }},
        {"read with the reserved word set",
         [&] { return calls.readData(reserved(), buffer.data()); }},
        {"read of a negative kind", [&] { return calls.readData(withKind(-25), buffer.data()); }},
        {"read into no buffer", [&] { return calls.readData(with(packageCall(16)), nullptr); }},
        {"negative command", [&] { return calls.sendCommand(-1, 0, nullptr, kTimeoutMs); }},
    };
    for (const auto& c : cases) {
        count = 99;
        EXPECT_EQ(ZQ_ERR_ARGUMENT, c.call()) << c.name;
        EXPECT_TRUE(c.name == std::string("negative command") || count == 0) << c.name;
    }
    EXPECT_TRUE(sent_.blocks.empty() && sent_.reads == 0) << "nothing went out";
    EXPECT_TRUE(summaries().empty()) << requests();
}

// Every whole percent from 0, each once, 100 only once the terminal has taken
// the whole write; a write that breaks off stops below 100.
TEST_F(LibraryCallsTest, PercentsRiseOneByOneAndReach100OnlyForAWholeWrite) {
    const std::vector<uint8_t> package = makePackage({20000, 0, 9000, 0, 700, 0}, 4);
    start({});
    RecordedPercents whole;
    EXPECT_EQ(ZQ_OK, write(package, 512, &whole));
    EXPECT_EQ(percentsUpTo(100), whole.values);

    start({"--drop-after", "12000"});
    RecordedPercents broken;
    EXPECT_NE(ZQ_OK, write(package, 512, &broken));
    ASSERT_FALSE(broken.values.empty());
    EXPECT_LT(broken.values.back(), 100);
    EXPECT_EQ(percentsUpTo(broken.values.back()), broken.values);
}

// The default block size leaves the blocks to the session, which on TCP
// with a terminal that states its window starts at the largest; any other
// size is every block's (the last aside), clamped to the frame limits.
TEST_F(LibraryCallsTest, TheDefaultBlockSizeIsAutomaticAnyOtherIsFixed) {
    const std::vector<uint8_t> package = makePackage({9000, 0, 0, 3000, 0, 0}, 6);
    const struct {
        long callerBlockSize;
        uint32_t block;
    } cases[] = {
        {proto::client::kDefaultBlockSize, proto::kMaxBlockSize},
        {1023, 1023},
        {512, 512},
        {9000, proto::kMaxBlockSize},
        {-3, proto::kMinBlockSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.callerBlockSize);
        sent_ = SentFrames();
        startTraced({});
        ASSERT_EQ(ZQ_OK, write(package, c.callerBlockSize));
        ASSERT_GT(sent_.blocks.size(), 1u);
        for (size_t i = 0; i + 1 < sent_.blocks.size(); ++i) {
            EXPECT_EQ(c.block, sent_.blocks[i]) << "frame " << i;
        }
        EXPECT_EQ(package.size(), (sent_.blocks.size() - 1) * c.block + sent_.blocks.back());
    }
}

// The committed package comes back in pieces of the caller's block size: as
// many requests as pieces, which termsim logs as one read of the package.
TEST_F(LibraryCallsTest, APackageIsReadInPiecesOfTheBlockSize) {
    const std::vector<uint8_t> package = makePackage({5000, 0, 0, 0, 0, 2000}, 8);
    startTraced({});
    ASSERT_EQ(ZQ_OK, write(package, proto::client::kDefaultBlockSize));
    ASSERT_EQ(ZQ_OK, callsWith(proto::client::kDefaultBlockSize)
                         .sendCommand(proto::kCommandWriteEnd, 0, nullptr, kTimeoutMs));
    const struct {
        long callerBlockSize;
        uint32_t piece;
    } cases[] = {
        {1000, 1000},
        {proto::client::kDefaultBlockSize, proto::client::kDefaultBlockSize},
        {9000, proto::kMaxBlockSize},
        {-7, proto::kMinBlockSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.callerBlockSize);
        sent_ = SentFrames();
        const size_t logged = summaries().size();
        std::vector<uint8_t> buffer(proto::wavepkg::kMaxPackage);
        unsigned long count = 0;
        calls::DataCall call = packageCall(buffer.size());
        call.count = &count;
        ASSERT_EQ(ZQ_OK, callsWith(c.callerBlockSize).readData(call, buffer.data()));
        ASSERT_EQ(package.size(), count);
        buffer.resize(count);
        EXPECT_EQ(package, buffer);
        EXPECT_EQ((package.size() + c.piece - 1) / c.piece, sent_.reads);
        const std::vector<std::string> log = summaries();
        ASSERT_EQ(logged + 1, log.size());
        EXPECT_EQ("read 25 " + std::to_string(package.size()) + " ok", log.back());
    }
    // A buffer one byte short: nothing read, but the count tells the length.
    unsigned long count = 0;
    calls::DataCall call = packageCall(package.size() - 1);
    call.count = &count;
    std::vector<uint8_t> buffer(package.size());
    EXPECT_EQ(ZQ_ERR_ARGUMENT, callsWith(1000).readData(call, buffer.data()));
    EXPECT_EQ(package.size(), count);
}

}  // namespace
