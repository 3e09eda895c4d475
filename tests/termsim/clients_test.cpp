// One client at a time: a second one is told why and turned away, and the
// first carries on; every request leaves one line in requests.jsonl.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "client_session.h"
#include "messages.h"
#include "test_fixtures.h"

namespace {

using proto::kDataDeviceInfo;
using proto::kDeviceRecordSize;

// Starts one terminal over TCP and connects to it twice, with the first link still open when the
// second is made. The first session reads, the second is refused, then the first reads again and
// disconnects. The request log is compared last, so the order of these calls fixes the four lines
// it must hold.
constexpr unsigned kTimeoutMs = 3000;

TEST(TermsimClients, ASecondClientIsRefusedAndTheFirstCarriesOn) {
    const std::string work = termsim::makeTempDirectory("clients-");
    std::string error;
    auto terminal = termsim::TerminalUnderTest::start(termsim::LinkKind::Tcp, work, {}, error);
    ASSERT_TRUE(terminal) << error;
    auto firstLink = terminal->connect(error);
    ASSERT_TRUE(firstLink) << error;
    proto::client::ClientSession first(*firstLink);
    uint8_t record[kDeviceRecordSize];
    ASSERT_EQ(
        first.readData(kDataDeviceInfo, record, kDeviceRecordSize, nullptr, nullptr, kTimeoutMs),
        ZQ_OK);

    // firstLink stays open and has sent no disconnect, which is what makes this client the second
    // one.
    auto secondLink = terminal->connect(error);
    ASSERT_TRUE(secondLink) << error;
    proto::client::ClientSession second(*secondLink);
    uint16_t status = 0;
    EXPECT_EQ(
        second.readData(kDataDeviceInfo, record, kDeviceRecordSize, nullptr, &status, kTimeoutMs),
        ZQ_ERR_REFUSED);
    // The result code only says refused; the status word gives the reason.
    EXPECT_EQ(status, static_cast<uint16_t>(proto::Status::Busy));
    EXPECT_TRUE(terminal->process().waitForOutput("refused-client", 2000));

    EXPECT_EQ(
        first.readData(kDataDeviceInfo, record, kDeviceRecordSize, nullptr, nullptr, kTimeoutMs),
        ZQ_OK);
    EXPECT_EQ(first.disconnect(kTimeoutMs), ZQ_OK);

    const std::string log = termsim::readWholeFile(terminal->storePath("requests.jsonl"));
    // The refusal takes number 2 in the same count as the served requests, so the first client's
    // next read is number 3.
    EXPECT_EQ(log,
              "{\"seq\":1,\"op\":\"read\",\"kind\":19,\"bytes\":48,\"status\":\"ok\"}\n"
              "{\"seq\":2,\"op\":\"refused-client\",\"status\":\"busy\"}\n"
              "{\"seq\":3,\"op\":\"read\",\"kind\":19,\"bytes\":48,\"status\":\"ok\"}\n"
              "{\"seq\":4,\"op\":\"disconnect\",\"status\":\"ok\"}\n");
    // Links and terminal go before the directory the terminal was started with is deleted.
    secondLink.reset();
    firstLink.reset();
    terminal.reset();
    std::filesystem::remove_all(work);
}

}  // namespace
