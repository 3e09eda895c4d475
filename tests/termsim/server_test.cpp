// The terminal is never held for ever by a client that went away or went
// quiet, and a client that never reads its replies cannot make termsim
// hold them without bound.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client_session.h"
#include "frame.h"
#include "messages.h"
#include "scoped_environment.h"
#include "tcp_link.h"
#include "test_fixtures.h"

namespace {

using proto::kDataDeviceInfo;
using proto::kDeviceRecordSize;

constexpr unsigned kTimeoutMs = 3000;

class TermsimServer : public ::testing::Test {
protected:
    void SetUp() override {
        work_ = termsim::makeTempDirectory("server-");
        ASSERT_FALSE(work_.empty());
    }
    void TearDown() override {
        terminal_.reset();
        std::filesystem::remove_all(work_);
    }

    void start(const std::vector<std::string>& extra) {
        std::string error;
        terminal_ = termsim::TerminalUnderTest::start(termsim::LinkKind::Tcp, work_, extra, error);
        ASSERT_TRUE(terminal_) << error;
    }

    std::unique_ptr<proto::Link> connect() {
        std::string error;
        std::unique_ptr<proto::Link> link = terminal_->connect(error);
        EXPECT_TRUE(link) << error;
        return link;
    }

    // Reads the device record over `link`; the result and the status word.
    static long readInfo(proto::Link& link, uint16_t* status = nullptr) {
        proto::client::ClientSession session(link);
        uint8_t record[kDeviceRecordSize];
        return session.readData(kDataDeviceInfo, record, kDeviceRecordSize, nullptr, status,
                                kTimeoutMs);
    }

    // Reads and drops what `link` receives for `ms`; true once termsim has
    // closed it.
    static bool readsUntilClosed(proto::Link& link, unsigned ms) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        uint8_t bytes[256];
        for (auto now = std::chrono::steady_clock::now(); now < until;
             now = std::chrono::steady_clock::now()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
            if (link.readSome(bytes, sizeof bytes, static_cast<unsigned>(left) + 1) < 0) {
                return true;
            }
        }
        return false;
    }

    std::string work_;
    std::unique_ptr<termsim::TerminalUnderTest> terminal_;
};

// Resident memory of process `pid` in KiB, from /proc.
long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// Read requests, back to back, each with a sequence number of its own.
std::vector<uint8_t> readRequests(size_t count, uint32_t firstSequence) {
    proto::ReadRequest request;
    request.kind = kDataDeviceInfo;
    request.capacity = kDeviceRecordSize;
    const std::vector<uint8_t> payload = proto::encode(request);
    std::vector<uint8_t> batch;
    for (size_t i = 0; i < count; ++i) {
        const std::vector<uint8_t> frame = proto::encodeFrame(
            proto::FrameType::ReadRequest, firstSequence + static_cast<uint32_t>(i), payload);
        batch.insert(batch.end(), frame.begin(), frame.end());
    }
    return batch;
}

TEST_F(TermsimServer, ASilentClientIsClosedAfterTheIdleTimeAndTheNextIsServed) {
    ASSERT_NO_FATAL_FAILURE(start({"--idle-timeout", "1"}));
    std::unique_ptr<proto::Link> silent = connect();
    ASSERT_TRUE(silent);
    ASSERT_TRUE(terminal_->process().waitForOutput("termsim: client connected", 2000));
    ASSERT_TRUE(terminal_->process().waitForOutput("termsim: client idle", 5000))
        << terminal_->process().output();
    uint8_t byte = 0;
    EXPECT_EQ(silent->readSome(&byte, 1, kTimeoutMs), -1) << "the idle link is closed";

    std::unique_ptr<proto::Link> next = connect();
    ASSERT_TRUE(next);
    EXPECT_EQ(readInfo(*next), ZQ_OK);
}

// Idle means no request moving forward: stray bytes or frames never
// finished, a byte every 1.5 s, do not keep the only client slot, nor do
// the notices about them that termsim holds back.
TEST_F(TermsimServer, AClientDribblingBytesIsClosedAfterTheIdleTimeAndTheNextIsServed) {
    const std::vector<uint8_t> request = readRequests(1, 1);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;  // sent one at a time, 1.5 s apart
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"stray bytes", std::vector<uint8_t>(6, 0x00), {}},
        {"a request never finished",
         std::vector<uint8_t>(request.begin(), request.begin() + 6),
         {}},
        {"frame starts, notices held back",
         std::vector<uint8_t>(6, proto::kMarker0),
         {"--delay-ms", "1600"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        terminal_.reset();
        std::vector<std::string> options = c.options;
        options.insert(options.end(), {"--idle-timeout", "2"});
        ASSERT_NO_FATAL_FAILURE(start(options));
        std::unique_ptr<proto::Link> dribbler = connect();
        ASSERT_TRUE(dribbler);
        ASSERT_TRUE(terminal_->process().waitForOutput("termsim: client connected", 2000));
        bool closed = false;
        for (size_t sent = 0; !closed && sent < c.bytes.size(); ++sent) {
            closed = !dribbler->writeAll(&c.bytes[sent], 1) || readsUntilClosed(*dribbler, 1500);
        }
        EXPECT_TRUE(closed) << "still served after " << c.bytes.size() << " bytes\n"
                            << terminal_->process().output();
        EXPECT_TRUE(terminal_->process().waitForOutput("termsim: client idle", 1000));

        std::unique_ptr<proto::Link> next = connect();
        ASSERT_TRUE(next);
        EXPECT_EQ(readInfo(*next), ZQ_OK);
    }
}

TEST_F(TermsimServer, AClientAwaitingAHeldBackReplyIsNotIdle) {
    ASSERT_NO_FATAL_FAILURE(start({"--idle-timeout", "1", "--delay-ms", "1500"}));
    std::unique_ptr<proto::Link> link = connect();
    ASSERT_TRUE(link);
    proto::client::ClientSession session(*link);
    uint8_t record[kDeviceRecordSize];
    // Each reply comes 1.5 s after its request; the link carries nothing
    // meanwhile, but the client is waiting for termsim.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(session.readData(kDataDeviceInfo, record, kDeviceRecordSize, nullptr, nullptr,
                                   kTimeoutMs),
                  ZQ_OK)
            << "read " << i;
    }
    EXPECT_EQ(terminal_->process().output().find("idle"), std::string::npos);
}

TEST_F(TermsimServer, AClientThatLeftWithoutADisconnectMakesWayForTheNextAtOnce) {
    ASSERT_NO_FATAL_FAILURE(start({}));
    for (int cycle = 0; cycle < 50; ++cycle) {
        std::unique_ptr<proto::Link> link = connect();
        ASSERT_TRUE(link);
        uint16_t status = 0;
        ASSERT_EQ(readInfo(*link, &status), ZQ_OK) << "cycle " << cycle << ", status " << status;
    }  // each link closes here, without a disconnect request
}

TEST_F(TermsimServer, RepliesToAClientThatNeverReadsStayBounded) {
    // AddressSanitizer keeps freed memory aside (up to 256 MB) to catch
    // late uses; kept small, what termsim holds shows in its size.
    const char* const current = std::getenv("ASAN_OPTIONS");
    const ScopedEnvironment sanitizer(
        "ASAN_OPTIONS", (current ? std::string(current) + ":" : "") + "quarantine_size_mb=1");
    ASSERT_NO_FATAL_FAILURE(start({}));
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(terminal_->process().port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_TRUE(terminal_->process().waitForOutput("termsim: client connected", 2000));
    const pid_t pid = terminal_->process().pid();
    const long before = residentKiB(pid);
    ASSERT_GT(before, 0);

    // Up to 60 MB of requests, until termsim stops taking them for a second.
    constexpr size_t kMostBytes = 60u << 20;
    const std::vector<uint8_t> batch = readRequests(4096, 1);
    size_t sent = 0;
    while (sent < kMostBytes) {
        pollfd room{fd, POLLOUT, 0};
        if (poll(&room, 1, 1000) <= 0) break;
        const ssize_t written = send(fd, batch.data(), batch.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (written < 0 && errno != EAGAIN) break;
        if (written > 0) sent += static_cast<size_t>(written);
    }
    const long after = residentKiB(pid);
    close(fd);
    EXPECT_LT(after - before, 16 * 1024) << "termsim grew from " << before << " KiB to " << after
                                         << " KiB taking " << sent << " bytes of requests";
    EXPECT_LT(sent, kMostBytes) << "termsim took every request without its replies being read";

    std::unique_ptr<proto::Link> next = connect();
    ASSERT_TRUE(next);
    EXPECT_EQ(readInfo(*next), ZQ_OK);
}

// A client that sends request after request cannot make the request log
// grow without bound: past its limit it starts anew, the lines before kept
// once, and the numbering goes on.
TEST_F(TermsimServer, TheRequestLogStaysWithinItsLimit) {
    constexpr uint64_t kLimit = 16384;
    ASSERT_NO_FATAL_FAILURE(start({"--log-limit", std::to_string(kLimit)}));
    std::unique_ptr<proto::Link> link = connect();
    ASSERT_TRUE(link);
    proto::client::ClientSession session(*link);
    constexpr int kRequests = 1500;  // some 100 KB of lines
    for (int i = 0; i < kRequests; ++i) {
        uint8_t record[kDeviceRecordSize];
        ASSERT_EQ(session.readData(kDataDeviceInfo, record, kDeviceRecordSize, nullptr, nullptr,
                                   kTimeoutMs),
                  ZQ_OK);
    }
    const std::string log = terminal_->storePath("requests.jsonl");
    EXPECT_LE(std::filesystem::file_size(log), kLimit);
    EXPECT_LE(std::filesystem::file_size(log + ".1"), kLimit);
    const std::string text = termsim::readWholeFile(log);
    const size_t last = text.rfind("{\"seq\":");
    ASSERT_NE(last, std::string::npos);
    const std::string lastSeq = "{\"seq\":" + std::to_string(kRequests) + ",";
    EXPECT_EQ(text.compare(last, lastSeq.size(), lastSeq), 0) << text.substr(last);
}

}  // namespace
