// The library over a serial line: a pty pair, Wine's COM port on one end and
// termsim on the other.
#include "comm_settings.h"
#include "serial_pair.h"
#include "test_support.h"

namespace zqtest {
namespace {

// Takes one connection through a whole session over a serial line: device information, package
// write, commit, play and disconnect. The test makes the line first, starts termsim on one end and
// writes the COM port of the other end to the settings, all before it takes a connection index.
// Both ends get this one baud rate.
constexpr long kBaudRate = 115200;

class SerialTest : public DeviceTest {};

TEST_F(SerialTest, FullWriteCommitAndPlayOverACommPort) {
    std::string error;
    termsim_fixture::SerialPair line(error);
    ASSERT_TRUE(line.valid()) << error;
    startTermsim({"--serial", line.terminalEnd(), "--baud", std::to_string(kBaudRate)});
    // startTermsim writes settings only for a termsim with a TCP port, so the serial keys are set
    // here. This must come before openConnection, which takes its index with the settings file as
    // it then is.
    termsim_fixture::writeSerialSettings(settingsFile_, line.comPort(), kBaudRate);

    const long index = openConnection();
    DeviceInfo info = {};
    long result = readDeviceInfo(index, info);
    ASSERT_EQ(ZQ_OK, result) << describe(result);
    EXPECT_EQ(0x0102, info.hwRevision);
    EXPECT_EQ(ZQ_OK, command(index, CMD_LINK_STATE, 0, 15000));
    ProgressWindow window;
    const std::vector<uint8_t> package = makePackage({6000, 5000, 4000, 3000, 2000, 1000});
    result = writePackage(index, package, window.handle());
    ASSERT_EQ(ZQ_OK, result) << describe(result);
    // The -1 stands for "no percent recorded", because back() on an empty vector is undefined.
    EXPECT_EQ(100, window.percents().empty() ? -1 : window.percents().back());
    result = command(index, CMD_WAVE_WRITE_END, 0, 6000);
    ASSERT_EQ(ZQ_OK, result) << describe(result);
    result = command(index, CMD_PLAY_WAVE, 0, 30000);
    EXPECT_EQ(ZQ_OK, result) << describe(result);
    EXPECT_EQ(ZQ_OK, command(index, CMD_LINK_STATE, 1, 15000));
    dev_.FV_DisConnect(index);
    EXPECT_EQ(std::string(package.begin(), package.end()), termsim_->readStoreFile("package.bin"));
    // The match is on plain text, so it depends on the order of the fields in termsim's log line.
    EXPECT_EQ(1u, requests("command", "\"code\":29,\"arg\":0,\"status\":\"ok\"").size());
}

}  // namespace
}  // namespace zqtest
