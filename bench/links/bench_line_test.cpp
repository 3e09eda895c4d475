// The benchmark's links must be what they claim: a paced line carries bytes
// at its baud rate, exactly, with just the flips asked for and only in the
// data direction; the delaying relay adds its delay each way, keeps order,
// passes the close on, and does not hold the bandwidth down.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <bitset>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "delay_relay.h"
#include "pty_end.h"
#include "serial_line.h"
#include "serial_relay.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::vector<uint8_t> pattern(size_t length, unsigned seed) {
    std::vector<uint8_t> bytes(length);
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>((i * 131 + seed) >> 1);
    return bytes;
}

bool writeAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put <= 0) return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

// Reads `length` bytes, or what came before `limit` passed or the end.
std::vector<uint8_t> readUpTo(int fd, size_t length, milliseconds limit) {
    std::vector<uint8_t> bytes;
    const Clock::time_point deadline = Clock::now() + limit;
    std::vector<uint8_t> chunk(65536);
    while (bytes.size() < length && Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        if (::poll(&p, 1, static_cast<int>(std::max<long>(1, left.count()))) <= 0) continue;
        const ssize_t got = ::read(fd, chunk.data(), std::min(chunk.size(), length - bytes.size()));
        if (got <= 0) break;
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    }
    return bytes;
}

// A relay run on a thread of its own for the length of a test.
class RelayThread {
public:
    template <typename Run>
    explicit RelayThread(Run run) : thread_([this, run] { run(stop_); }) {}
    ~RelayThread() {
        stop_.store(true);
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A paced line between two ptys in a folder of its own, with its relay
// running and both ends opened as a program opens its serial device.
class PacedPtyLine {
public:
    explicit PacedPtyLine(const benchlinks::SerialRelayOptions& options) {
        char dirTemplate[] = "/tmp/bench-line-XXXXXX";
        if (!mkdtemp(dirTemplate)) return;
        dir_ = dirTemplate;
        client_ = benchlinks::PtyEnd::open(dir_ + "/client", error_);
        if (client_) terminal_ = benchlinks::PtyEnd::open(dir_ + "/terminal", error_);
        if (!client_ || !terminal_) return;
        relay_ = std::make_unique<RelayThread>([this, options](const std::atomic<bool>& stop) {
            benchlinks::Carried carried;
            benchlinks::runSerialRelay(client_->master(), terminal_->master(), options, stop,
                                       carried);
        });
        clientFd_ = ::open((dir_ + "/client").c_str(), O_RDWR | O_NOCTTY);
        terminalFd_ = ::open((dir_ + "/terminal").c_str(), O_RDWR | O_NOCTTY);
    }
    ~PacedPtyLine() {
        closeClient();
        if (terminalFd_ >= 0) ::close(terminalFd_);
        relay_.reset();
        client_.reset();
        terminal_.reset();
        if (!dir_.empty()) ::rmdir(dir_.c_str());
    }

    bool ready() const { return clientFd_ >= 0 && terminalFd_ >= 0; }
    const std::string& error() const { return error_; }
    int clientFd() const { return clientFd_; }
    int terminalFd() const { return terminalFd_; }
    void closeClient() {
        if (clientFd_ >= 0) ::close(clientFd_);
        clientFd_ = -1;
    }

private:
    std::string dir_;
    std::string error_;
    std::unique_ptr<benchlinks::PtyEnd> client_;
    std::unique_ptr<benchlinks::PtyEnd> terminal_;
    std::unique_ptr<RelayThread> relay_;
    int clientFd_ = -1;
    int terminalFd_ = -1;
};

// ---- the paced serial line ----

struct LineCase {
    const char* name;
    long baud;
    size_t bytes;
    size_t flipEvery;
    bool fromClient;  // the data direction, the one that gets the flips
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class PacedLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(PacedLine, CarriesEveryByteAtTheBaudRateWithTheFlipsAsked) {
    const LineCase& c = GetParam();
    benchlinks::SerialRelayOptions options;
    options.baud = c.baud;
    options.flipEvery = c.flipEvery;
    PacedPtyLine line(options);
    ASSERT_TRUE(line.ready()) << line.error();
    const int writer = c.fromClient ? line.clientFd() : line.terminalFd();
    const int reader = c.fromClient ? line.terminalFd() : line.clientFd();

    const std::vector<uint8_t> sent = pattern(c.bytes, 7);
    const double lineSeconds = static_cast<double>(c.bytes) * 10.0 / static_cast<double>(c.baud);
    const Clock::time_point began = Clock::now();
    std::thread writing([&] { EXPECT_TRUE(writeAll(writer, sent)); });
    const std::vector<uint8_t> got = readUpTo(reader, sent.size(), milliseconds(10000));
    const double elapsed = secondsSince(began);
    writing.join();

    ASSERT_EQ(got.size(), sent.size());
    // No faster than the line, less one burst that may leave at once.
    EXPECT_GE(elapsed, lineSeconds * 0.9) << "line time " << lineSeconds;
    EXPECT_LE(elapsed, lineSeconds * 1.5 + 0.5) << "line time " << lineSeconds;
    size_t damaged = 0;
    for (size_t i = 0; i < sent.size(); ++i) {
        if (got[i] == sent[i]) continue;
        ++damaged;
        EXPECT_EQ(std::bitset<8>(got[i] ^ sent[i]).count(), 1u) << "byte " << i;
        EXPECT_EQ((i + 1) % c.flipEvery, 0u) << "byte " << i << " damaged out of turn";
    }
    EXPECT_EQ(damaged, c.fromClient && c.flipEvery ? c.bytes / c.flipEvery : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PacedLine,
    ::testing::Values(LineCase{"ClientToTerminalWithFlips", 115200, 11520, 1000, true},
                      LineCase{"TerminalToClientStaysClean", 57600, 5760, 1000, false},
                      LineCase{"ClientToTerminalClean", 115200, 11520, 0, true}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// A writer's bytes are the line's once written, as with a serial driver: a
// program that flushes its output right after its last write (a ZMODEM
// sender on exit) loses none of them, even when the line is still busy.
TEST(PacedLineAhead, TakesWhatTheWriterWroteBeforeItFlushes) {
    benchlinks::SerialRelayOptions options;
    options.baud = 38400;  // 5000 bytes: 1.3 s of line
    PacedPtyLine line(options);
    ASSERT_TRUE(line.ready()) << line.error();
    // More than the pty itself holds for its reader (4 KiB): the rest waits in
    // the kernel's queue, which a flush empties.
    const std::vector<uint8_t> sent = pattern(5000, 3);
    ASSERT_TRUE(writeAll(line.clientFd(), sent));
    std::this_thread::sleep_for(milliseconds(100));
    tcflush(line.clientFd(), TCOFLUSH);
    line.closeClient();
    EXPECT_TRUE(readUpTo(line.terminalFd(), sent.size(), milliseconds(5000)) == sent);
}

int openWhenThere(const std::string& path) {
    const Clock::time_point deadline = Clock::now() + milliseconds(2000);
    int fd = -1;
    while ((fd = ::open(path.c_str(), O_RDWR | O_NOCTTY)) < 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(5));
    }
    return fd;
}

// Both programs' ports hang up at the cut: the terminal has had exactly the
// bytes up to it, and the same paths then carry a write started again whole.
TEST(PacedLineCut, HangsUpBothEndsAtTheByteCountThenCarriesTheNextWriteWhole) {
    char dirTemplate[] = "/tmp/bench-line-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    const std::string dir = dirTemplate;
    const std::string clientPath = dir + "/client";
    const std::string terminalPath = dir + "/terminal";
    std::string error;
    auto line = benchlinks::SerialLine::open(clientPath, terminalPath, error);
    ASSERT_TRUE(line) << error;
    benchlinks::SerialRelayOptions options;
    options.cutAfter = 3000;
    benchlinks::Carried carried;
    {
        RelayThread relay([&](const std::atomic<bool>& stop) {
            EXPECT_TRUE(line->run(options, stop, carried, error)) << error;
        });
        int client = ::open(clientPath.c_str(), O_RDWR | O_NOCTTY);
        int terminal = ::open(terminalPath.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(client, 0);
        ASSERT_GE(terminal, 0);
        const std::vector<uint8_t> first = pattern(6000, 5);
        std::thread writing([&] { writeAll(client, first); });
        const std::vector<uint8_t> got = readUpTo(terminal, first.size(), milliseconds(5000));
        writing.join();
        EXPECT_TRUE(got == std::vector<uint8_t>(first.begin(), first.begin() + 3000))
            << got.size() << " bytes before the cut";
        for (int end : {client, terminal}) {
            pollfd p{end, POLLIN, 0};
            EXPECT_EQ(::poll(&p, 1, 1000), 1);
            EXPECT_TRUE(p.revents & POLLHUP) << "an end was not hung up";
            ::close(end);
        }

        // The new line's paths appear a moment after the hang-up.
        client = openWhenThere(clientPath);
        terminal = openWhenThere(terminalPath);
        ASSERT_GE(client, 0);
        ASSERT_GE(terminal, 0);
        const std::vector<uint8_t> again = pattern(6000, 6);
        std::thread rewriting([&] { EXPECT_TRUE(writeAll(client, again)); });
        EXPECT_TRUE(readUpTo(terminal, again.size(), milliseconds(5000)) == again);
        rewriting.join();
        ASSERT_TRUE(writeAll(terminal, pattern(10, 7)));
        EXPECT_TRUE(readUpTo(client, 10, milliseconds(2000)) == pattern(10, 7));
        ::close(client);
        ::close(terminal);
    }
    EXPECT_EQ(carried.toTerminal, 9000u);
    EXPECT_EQ(carried.toClient, 10u);
    line.reset();
    ::rmdir(dir.c_str());
}

// ---- the delaying TCP relay ----

int listenOnLoopback(uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd, 1) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length)) {
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

int connectToLoopback(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Seconds from sending `bytes` on `from` until all of them arrived on `to`.
double carry(int from, int to, const std::vector<uint8_t>& bytes) {
    const Clock::time_point began = Clock::now();
    std::thread writing([&] { EXPECT_TRUE(writeAll(from, bytes)); });
    const std::vector<uint8_t> got = readUpTo(to, bytes.size(), milliseconds(10000));
    const double elapsed = secondsSince(began);
    writing.join();
    EXPECT_TRUE(got == bytes) << got.size() << " of " << bytes.size() << " bytes, in order";
    return elapsed;
}

class DelayingRelay : public ::testing::TestWithParam<int> {};

TEST_P(DelayingRelay, AddsItsDelayEachWayWithoutLimitingTheBandwidth) {
    const double delay = GetParam() / 1000.0;
    uint16_t terminalPort = 0;
    const int listener = listenOnLoopback(terminalPort);
    ASSERT_GE(listener, 0);
    std::string error;
    benchlinks::DelayRelay relay("127.0.0.1", 0, "127.0.0.1", terminalPort,
                                 milliseconds(GetParam()), error);
    ASSERT_TRUE(relay.valid()) << error;
    RelayThread running([&](const std::atomic<bool>& stop) { relay.run(stop); });
    const int client = connectToLoopback(relay.port());
    ASSERT_GE(client, 0);
    const int terminal = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(terminal, 0);

    const double out = carry(client, terminal, pattern(1, 1));
    const double back = carry(terminal, client, pattern(1, 2));
    EXPECT_GE(out, delay * 0.99);
    EXPECT_LE(out, delay + 0.5);
    EXPECT_GE(back, delay * 0.99);
    EXPECT_LE(back, delay + 0.5);
    // 4 MiB would take over 6 minutes at 115200 baud; unlimited it is the
    // delay and a moment of copying.
    const double bulk = carry(client, terminal, pattern(4u << 20, 3));
    EXPECT_LE(bulk, delay + 3.0);

    // A close is passed on after the delay, too.
    const Clock::time_point closed = Clock::now();
    ::shutdown(client, SHUT_WR);
    EXPECT_TRUE(readUpTo(terminal, 1, milliseconds(5000)).empty());
    EXPECT_GE(secondsSince(closed), delay * 0.99);
    ::close(terminal);
    ::close(client);
    ::close(listener);
}

// The cut closes the client's connection and the terminal's once the
// terminal has had exactly its byte count; the next client crosses whole.
TEST(DelayingRelayCut, ClosesBothSidesAtTheByteCountOnceOnly) {
    uint16_t terminalPort = 0;
    const int listener = listenOnLoopback(terminalPort);
    ASSERT_GE(listener, 0);
    std::string error;
    benchlinks::DelayRelay relay("127.0.0.1", 0, "127.0.0.1", terminalPort, milliseconds(20),
                                 error);
    ASSERT_TRUE(relay.valid()) << error;
    relay.cutAfter(3000);
    {
        RelayThread running([&](const std::atomic<bool>& stop) { relay.run(stop); });
        const std::vector<uint8_t> sent = pattern(6000, 4);
        for (const bool cut : {true, false}) {
            const int client = connectToLoopback(relay.port());
            ASSERT_GE(client, 0);
            const int terminal = ::accept(listener, nullptr, nullptr);
            ASSERT_GE(terminal, 0);
            ASSERT_TRUE(writeAll(client, sent));
            const std::vector<uint8_t> got = readUpTo(terminal, sent.size(), milliseconds(5000));
            if (cut) {
                EXPECT_TRUE(got == std::vector<uint8_t>(sent.begin(), sent.begin() + 3000))
                    << got.size() << " bytes before the cut";
                EXPECT_TRUE(readUpTo(terminal, 1, milliseconds(2000)).empty());
                EXPECT_TRUE(readUpTo(client, 1, milliseconds(2000)).empty());
            } else {
                EXPECT_TRUE(got == sent) << got.size() << " bytes after the cut";
            }
            ::close(terminal);
            ::close(client);
        }
    }
    EXPECT_EQ(relay.carried().toTerminal, 9000u);
    ::close(listener);
}

INSTANTIATE_TEST_SUITE_P(Delays, DelayingRelay, ::testing::Values(20, 150),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "ms";
                         });

}  // namespace
