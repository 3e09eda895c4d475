// Faults of the link and the terminal: a dropped link, damaged frames, a
// silent or slow terminal. termsim injects each one on request.
#include <cmath>

#include "test_support.h"

namespace zqtest {
namespace {

constexpr uint64_t kTimingSlackMs = 1500;

class FaultsTest : public DeviceTest {
protected:
    // Writes and commits `package` on a fresh connection each time, as an
    // operator clicks Write again, while the link breaks and at most `most`
    // times; `writes` counts the attempts.
    long writeUntilCommitted(const std::vector<uint8_t>& package, size_t most, size_t& writes) {
        long result = ZQ_ERR_LINK;
        while (result == ZQ_ERR_LINK && writes < most) {
            const long index = openConnection();
            result = writePackage(index, package);
            ++writes;
            if (result == ZQ_OK) result = command(index, CMD_WAVE_WRITE_END);
            dev_.FV_DisConnect(index);
        }
        return result;
    }
};

TEST_F(FaultsTest, DroppedLinkFailsInTimeAndKeepsThePreviousPackage) {
    startTermsim({"--drop-after", "20000"});
    long index = openConnection();
    const std::vector<uint8_t> previous = makePackage({1000, 1000, 0, 0, 0, 1000});
    ASSERT_EQ(ZQ_OK, writePackage(index, previous));
    ASSERT_EQ(ZQ_OK, command(index, CMD_WAVE_WRITE_END));
    dev_.FV_DisConnect(index);

    index = openConnection();
    const std::vector<uint8_t> large = makePackage({30000, 30000, 30000, 0, 0, 0});
    const unsigned long timeoutMs = 4000;
    const uint64_t started = nowMs();
    const long result = writePackage(index, large, nullptr, timeoutMs);
    EXPECT_EQ(ZQ_ERR_LINK, result) << describe(result);
    EXPECT_LT(nowMs() - started, timeoutMs + kTimingSlackMs);
    // The program's closing steps on the broken link fail quietly.
    EXPECT_NE(ZQ_OK, command(index, CMD_LINK_STATE, 1));
    dev_.FV_DisConnect(index);
    EXPECT_EQ(std::string(previous.begin(), previous.end()),
              termsim_->readStoreFile("package.bin"));
    EXPECT_EQ(1u, requests("write", "\"status\":\"broken\"").size());
}

// The library offers every feature a terminal may take: to one that takes
// them all, the data go deflated, and a write broken off goes on where it
// stopped when the same package is written again.
TEST_F(FaultsTest, ABrokenWriteOfTheSamePackageGoesOnWhereItStopped) {
    constexpr unsigned kCutAfter = 20000;
    startTermsim({"--offer-features", "7", "--drop-after", std::to_string(kCutAfter)});
    // Samples of four bits' worth deflate to about half.
    std::vector<uint8_t> package = makePackage({30000, 30000, 30000, 0, 0, 0});
    for (size_t i = 18; i < package.size(); ++i) package[i] = 0x80 | (package[i] & 0x0F);
    const size_t plainWrites = (package.size() + kCutAfter - 1) / kCutAfter;
    size_t writes = 0;
    const long result = writeUntilCommitted(package, plainWrites, writes);
    ASSERT_EQ(ZQ_OK, result) << describe(result);
    EXPECT_EQ(std::string(package.begin(), package.end()), termsim_->readStoreFile("package.bin"));
    EXPECT_LT(writes, plainWrites) << "the data went deflated";
    EXPECT_GE(writes, 2u);
    EXPECT_EQ(writes - 1, requests("write", "\"status\":\"broken\"").size());
    EXPECT_EQ(writes - 1, requests("write", "\"resumed\":").size());
    EXPECT_EQ(1u, requests("write", "\"status\":\"ok\",\"resumed\":").size());
}

// To a terminal that takes audio coding slots of a wave go as audio, in
// under a tenth of the package's bytes: a cut after a twentieth leaves the
// second write the rest, from where it stopped.
TEST_F(FaultsTest, SlotsCodedAsAudioGoOnWhereTheyStopped) {
    std::vector<uint8_t> package = makePackage({30000, 30000, 30000, 0, 0, 0});
    for (size_t i = 18; i < package.size(); ++i) {
        package[i] = static_cast<uint8_t>(128 + 50 * std::sin(i * 0.05) + 20 * std::sin(i * 0.3));
    }
    startTermsim({"--offer-features", "15", "--drop-after", std::to_string(package.size() / 20)});
    size_t writes = 0;
    const long result = writeUntilCommitted(package, 10, writes);
    ASSERT_EQ(ZQ_OK, result) << describe(result);
    EXPECT_EQ(std::string(package.begin(), package.end()), termsim_->readStoreFile("package.bin"));
    EXPECT_EQ(2u, writes) << "the second write sent the rest";
    EXPECT_EQ(1u, requests("write", "\"status\":\"ok\",\"resumed\":").size());
}

class CorruptionTest : public DeviceTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CorruptionTest, DamagedFramesAreResentAndThePackageArrivesWhole) {
    startTermsim({"--corrupt-every", GetParam()});
    const long index = openConnection();
    DeviceInfo info = {};
    long result = readDeviceInfo(index, info);
    EXPECT_EQ(ZQ_OK, result) << describe(result);
    EXPECT_EQ(0x0102, info.hwRevision);
    const std::vector<uint8_t> package = makePackage({20000, 100, 5000, 17, 9000, 3});
    result = writePackage(index, package);
    ASSERT_EQ(ZQ_OK, result) << describe(result);
    result = command(index, CMD_WAVE_WRITE_END);
    ASSERT_EQ(ZQ_OK, result) << describe(result);
    dev_.FV_DisConnect(index);
    EXPECT_EQ(std::string(package.begin(), package.end()), termsim_->readStoreFile("package.bin"));
}

INSTANTIATE_TEST_SUITE_P(BothDirections, CorruptionTest,
                         ::testing::Values("5", "data:3", "reply:4"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find(':'));
                         });

// A terminal that reads and never answers: each call ends with a time-out
// after the time it was given, the default one when given 0.
TEST_F(FaultsTest, SilentTerminalTimesOutWithinTheTimeOut) {
    startTermsim({"--silent"});
    const long index = openConnection();
    DeviceInfo info = {};
    std::vector<uint8_t> package = makePackage({100, 0, 0, 0, 0, 0});
    struct Case {
        const char* call;
        unsigned long timeoutMs;
        std::function<long(unsigned long)> run;
    };
    const Case cases[] = {
        {"read", 800, [&](unsigned long t) { return readDeviceInfo(index, info, nullptr, t); }},
        {"write", 800, [&](unsigned long t) { return writePackage(index, package, nullptr, t); }},
        {"command", 800, [&](unsigned long t) { return command(index, CMD_LINK_STATE, 0, t); }},
        {"command with time-out 0", 0,
         [&](unsigned long t) { return command(index, CMD_LINK_STATE, 0, t); }},
    };
    for (const Case& c : cases) {
        const uint64_t expectedMs = c.timeoutMs == 0 ? ZQ_DEFAULT_TIMEOUT_MS : c.timeoutMs;
        const uint64_t started = nowMs();
        const long result = c.run(c.timeoutMs);
        const uint64_t elapsed = nowMs() - started;
        EXPECT_EQ(ZQ_ERR_TIMEOUT, result) << c.call << ": " << describe(result);
        EXPECT_GE(elapsed + 50, expectedMs) << c.call << " gave up early";
        EXPECT_LT(elapsed, expectedMs + kTimingSlackMs) << c.call << " waited too long";
    }
    const uint64_t started = nowMs();
    dev_.FV_DisConnect(index);
    EXPECT_LT(nowMs() - started, 2000u) << "closing never waits long for a silent terminal";
}

// The time-out bounds the wait for each answer: a slow terminal within it is fine.
TEST_F(FaultsTest, SlowTerminalWithinTheTimeOutSucceeds) {
    startTermsim({"--delay-ms", "300"});
    const long index = openConnection();
    long result = command(index, CMD_LINK_STATE, 0, 1500);
    EXPECT_EQ(ZQ_OK, result) << describe(result);
    result = command(index, CMD_LINK_STATE, 0, 100);
    EXPECT_EQ(ZQ_ERR_TIMEOUT, result) << describe(result);
    dev_.FV_DisConnect(index);
}

}  // namespace
}  // namespace zqtest
