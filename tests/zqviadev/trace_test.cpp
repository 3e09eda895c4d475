// The frame trace (COMM key Trace) and the block size the program sets
// through the object's first word, read back from the traced data frames.
#include <sstream>

#include "comm_settings.h"
#include "temp_dir.h"
#include "unix_shell.h"
#include "test_support.h"

namespace zqtest {
namespace {

constexpr size_t kFrameOverhead = 9 + 4;          // header, checksum
constexpr size_t kDataFrameOverhead = 9 + 4 + 4;  // header, offset, checksum
constexpr unsigned kDataFrameType = 0x03;

struct TracedFrame {
    char direction = 0;
    size_t length = 0;
    std::vector<unsigned> bytes;
};

// "2026-12-15 09:30:01.123 > 17: A5 5A ..." per line.
std::vector<TracedFrame> parseTrace(const std::string& text) {
    std::vector<TracedFrame> frames;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string date, time, length;
        TracedFrame frame;
        fields >> date >> time >> frame.direction >> length;
        frame.length = std::stoul(length);
        unsigned byte = 0;
        while (fields >> std::hex >> byte) frame.bytes.push_back(byte);
        frames.push_back(frame);
    }
    return frames;
}

struct BlockCase {
    const char* name;
    long blockSize;                     // what the program puts into m_blockSize
    std::vector<std::string> terminal;  // termsim's options
    size_t expectedBlock;               // the largest data block traced
};

class TraceTest : public DeviceTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(TraceTest, TraceHoldsEveryFrameAndDataFramesHaveTheBlockSize) {
    const BlockCase& c = GetParam();
    const long blockSize = c.blockSize;
    const size_t expectedBlock = c.expectedBlock;
    termsim_fixture::TempDir dir("zqtrace");
    ASSERT_TRUE(dir.valid());
    startTermsim(c.terminal);
    termsim_fixture::writeTraceSetting(settingsFile_, dir.localFile("trace.txt"));
    dev_.m_blockSize = blockSize;
    const long index = openConnection();
    const std::vector<uint8_t> package = makePackage({9000, 0, 0, 0, 0, 100});
    ASSERT_EQ(ZQ_OK, writePackage(index, package));
    ASSERT_EQ(ZQ_OK, command(index, CMD_WAVE_WRITE_END));
    dev_.FV_DisConnect(index);

    const std::vector<TracedFrame> frames =
        parseTrace(fixture::readWholeFile(dir.localFile("trace.txt")));
    ASSERT_FALSE(frames.empty()) << "no trace written";
    size_t sent = 0, received = 0, largestBlock = 0, dataBytes = 0;
    for (const TracedFrame& frame : frames) {
        ASSERT_EQ(frame.length, frame.bytes.size()) << "every byte of a frame is traced";
        ASSERT_GE(frame.bytes.size(), kFrameOverhead);
        EXPECT_EQ(0xA5u, frame.bytes[0]);
        (frame.direction == '>' ? sent : received) += 1;
        if (frame.direction == '>' && frame.bytes[4] == kDataFrameType) {
            const size_t block = frame.length - kDataFrameOverhead;
            largestBlock = std::max(largestBlock, block);
            dataBytes += block;
        }
    }
    EXPECT_GT(sent, 0u);
    EXPECT_GT(received, 0u);
    EXPECT_EQ(expectedBlock, largestBlock);
    EXPECT_GE(dataBytes, package.size()) << "the whole package, header included, went out";
}

// Values outside the range are clamped; 512 is what the program sets for
// terminals that take only small frames. The default leaves the blocks to
// the session, which over TCP to a terminal that states its window sends
// the largest, and to an older terminal the default size, as ever.
INSTANTIATE_TEST_SUITE_P(
    BlockSizes, TraceTest,
    ::testing::Values(
        BlockCase{"Default", ZQ_DEFAULT_BLOCK_SIZE, {}, 4096},
        BlockCase{"DefaultOlderTerminal", ZQ_DEFAULT_BLOCK_SIZE, {"--rx-window", "0"}, 1024},
        BlockCase{"Small", 512, {}, 512},
        BlockCase{"SmallOlderTerminal", 512, {"--rx-window", "0"}, 512},
        BlockCase{"TooLarge", 100000, {}, 4096}, BlockCase{"One", 1, {}, 16},
        BlockCase{"Negative", -5, {}, 16}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

// A connection taken for a named link still traces to the settings file's
// Trace, though the file's link points elsewhere.
TEST_F(DeviceTest, TakenConnectionTracesWhereTheSettingsSay) {
    termsim_fixture::TempDir dir("zqtrace");
    ASSERT_TRUE(dir.valid());
    startTermsim();
    termsim_fixture::writeTraceSetting(settingsFile_, dir.localFile("trace.txt"));
    WritePrivateProfileStringA("COMM", "Port", "1", settingsFile_.c_str());
    const std::string link = "127.0.0.1:" + std::to_string(termsim_->port());
    const long index = dev_.ZQ_TakeConnection(link.c_str());
    ASSERT_GE(index, 1);
    ASSERT_EQ(ZQ_OK, dev_.ZQ_OpenCommPort(index));
    DeviceInfo info = {};
    EXPECT_EQ(ZQ_OK, readDeviceInfo(index, info));
    dev_.FV_DisConnect(index);

    const std::vector<TracedFrame> frames =
        parseTrace(fixture::readWholeFile(dir.localFile("trace.txt")));
    ASSERT_GE(frames.size(), 2u) << "the request and its reply";
    EXPECT_EQ('>', frames[0].direction);
    EXPECT_EQ('<', frames[1].direction);
}

}  // namespace
}  // namespace zqtest
