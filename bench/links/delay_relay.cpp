/*
 * Accepts a client, connects to the target on its behalf and serves both sockets from one poll
 * loop in a single thread. Two DelayedStream objects, one per direction, queue what they read with
 * a due time and send it once that time has come. Each pass of the loop sends first, then works
 * out what to wait for and how long, then reads. The byte totals belong to the relay and are
 * reached through references, so they add up over clients.
 */
#include "delay_relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <deque>
#include <vector>

namespace benchlinks {
namespace {

using Clock = std::chrono::steady_clock;

// The longest a poll sleeps, and so how late a set `stop` can be noticed there.
constexpr auto kStopCheck = std::chrono::milliseconds(20);
constexpr size_t kReadChunk = 65536;
// A reader that falls this far behind stops the relay reading its writer, so
// that memory stays bounded; far above what a round trip holds here.
constexpr size_t kMaxQueued = 16u << 20;

// Takes dotted numbers only: inet_pton looks up no host names, so "localhost" fails.
bool ipv4Address(const std::string& host, uint16_t port, sockaddr_in& address) {
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    return inet_pton(AF_INET, host.c_str(), &address.sin_addr) == 1;
}

// Non-blocking, so that a stalled socket in one direction cannot hold up the other. TCP_NODELAY,
// because small writes held back for an acknowledgement would add to the configured delay.
void makeNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
}

struct Chunk {
    Clock::time_point due;
    std::vector<uint8_t> bytes;
    size_t sent = 0;
};

// One direction of a connection: what was read, each chunk with its due time.
class DelayedStream {
public:
    DelayedStream(int from, int to, Clock::duration delay, HandedOn handedOn)
        : from_(from), to_(to), delay_(delay), handedOn_(handedOn) {}

    int from() const { return from_; }
    int to() const { return to_; }
    // The limit is tested before a read, not during it, so the queue can pass it by just under one
    // kReadChunk.
    bool wantsInput() const { return !readerClosed_ && queued_ < kMaxQueued; }
    bool finished() const { return shutDown_; }
    bool writeBlocked() const { return writeBlocked_; }
    bool cut() const { return handedOn_.cut(); }

    // Reads what the writer has sent. False when the connection failed.
    bool take(Clock::time_point now) {
        std::vector<uint8_t> bytes(kReadChunk);
        const ssize_t got = ::read(from_, bytes.data(), bytes.size());
        if (got < 0) return errno == EAGAIN || errno == EINTR;
        if (got == 0) {
            // The close gets a due time of its own. Being read last, it never falls due before the
            // bytes ahead of it.
            readerClosed_ = true;
            closedDue_ = now + delay_;
            return true;
        }
        bytes.resize(static_cast<size_t>(got));
        queued_ += bytes.size();
        chunks_.push_back(Chunk{now + delay_, std::move(bytes)});
        return true;
    }

    // Delivers every chunk that is due, and the close once it is. False when
    // the connection failed.
    bool give(Clock::time_point now) {
        writeBlocked_ = false;
        // The delay is the same for each chunk and the clock never runs back, so the queue is in
        // order of due time and looking at the front is enough.
        while (!chunks_.empty() && chunks_.front().due <= now && !cut()) {
            Chunk& chunk = chunks_.front();
            // A send never passes the cut: with 100 bytes left in the chunk and 30 before the cut,
            // 30 are offered, and the loop ends once they are sent.
            const size_t count = std::min(chunk.bytes.size() - chunk.sent, handedOn_.room());
            // Without MSG_NOSIGNAL, sending to a peer that has gone would raise SIGPIPE and by
            // default end the process; this way it is an ordinary error.
            const ssize_t put = ::send(to_, chunk.bytes.data() + chunk.sent, count, MSG_NOSIGNAL);
            if (put < 0) {
                if (errno != EAGAIN && errno != EINTR) return false;
                writeBlocked_ = true;
                return true;
            }
            chunk.sent += static_cast<size_t>(put);
            queued_ -= static_cast<size_t>(put);
            handedOn_.add(static_cast<size_t>(put));
            if (chunk.sent == chunk.bytes.size()) chunks_.pop_front();
        }
        // Shuts down only the sending half, and only once the queue is empty, so the opposite
        // direction can go on delivering.
        if (chunks_.empty() && readerClosed_ && !shutDown_ && closedDue_ <= now) {
            ::shutdown(to_, SHUT_WR);
            shutDown_ = true;
        }
        return true;
    }

    // The next moment something falls due, `later` when nothing does before.
    Clock::time_point nextDue(Clock::time_point later) const {
        if (!chunks_.empty()) return std::min(later, chunks_.front().due);
        if (readerClosed_ && !shutDown_) return std::min(later, closedDue_);
        return later;
    }

private:
    int from_;
    int to_;
    Clock::duration delay_;
    std::deque<Chunk> chunks_;
    // Unsent bytes over all chunks: take() adds what it read, give() subtracts what the socket
    // accepted, partial sends included.
    size_t queued_ = 0;
    bool readerClosed_ = false;
    Clock::time_point closedDue_{};
    bool shutDown_ = false;
    bool writeBlocked_ = false;
    HandedOn handedOn_;
};

}  // namespace

DelayRelay::DelayRelay(const std::string& listenHost, uint16_t listenPort,
                       const std::string& targetHost, uint16_t targetPort,
                       std::chrono::milliseconds delay, std::string& error)
    : targetHost_(targetHost), targetPort_(targetPort), delay_(delay) {
    // `listener_` is assigned last, so each failure below leaves it at -1 and valid() false.
    sockaddr_in address{};
    sockaddr_in target{};
    if (!ipv4Address(listenHost, listenPort, address) ||
        !ipv4Address(targetHost, targetPort, target)) {
        error = "addresses must be IPv4 numbers";
        return;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    socklen_t length = sizeof(address);
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one)) != 0 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        error = "cannot listen on " + listenHost + ":" + std::to_string(listenPort) + ": " +
                std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return;
    }
    listener_ = fd;
    // Read back through getsockname, since with `listenPort` 0 the kernel has chosen the port.
    port_ = ntohs(address.sin_port);
}

DelayRelay::~DelayRelay() {
    if (listener_ >= 0) ::close(listener_);
}

void DelayRelay::run(const std::atomic<bool>& stop) {
    while (!stop.load()) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(kStopCheck.count())) <= 0) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        serve(client, stop);
        ::close(client);
    }
}

// Relays one client until both sides have closed, either fails, or `stop`.
void DelayRelay::serve(int client, const std::atomic<bool>& stop) {
    sockaddr_in target{};
    ipv4Address(targetHost_, targetPort_, target);
    const int terminal = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (terminal < 0 ||
        ::connect(terminal, reinterpret_cast<sockaddr*>(&target), sizeof(target)) != 0) {
        if (terminal >= 0) ::close(terminal);
        return;  // the client sees its connection closed, as by a terminal that is off
    }
    // Has to follow connect(): on a non-blocking socket that call would normally return
    // EINPROGRESS, which the check above takes for a failure.
    makeNonBlocking(client);
    makeNonBlocking(terminal);
    DelayedStream outbound(client, terminal, delay_, HandedOn(cutAfter_, carried_.toTerminal));
    DelayedStream inbound(terminal, client, delay_, HandedOn(0, carried_.toClient));
    std::array<DelayedStream*, 2> streams = {&outbound, &inbound};
    // A socket whose peer has gone reports a hang-up at every poll: once its
    // end has been read it is left out, or the relay would spin until the
    // delayed close falls due.
    std::array<bool, 2> hungUp = {false, false};
    while (!stop.load() && !(outbound.finished() && inbound.finished())) {
        const Clock::time_point now = Clock::now();
        Clock::time_point wake = now + kStopCheck;
        bool failed = false;
        for (DelayedStream* s : streams) {
            failed = failed || !s->give(now);
            // A blocked stream's front chunk is already overdue. Counting it would make the wait
            // zero and the loop spin, so POLLOUT wakes the loop instead.
            if (!s->writeBlocked()) wake = s->nextDue(wake);
        }
        if (failed) break;
        // Bytes still queued either way are dropped with the connection. Clearing `cutAfter_` is
        // what lets later clients through whole.
        if (outbound.cut()) {
            cutAfter_ = 0;
            break;
        }
        std::array<pollfd, 2> fds = {pollfd{client, 0, 0}, pollfd{terminal, 0, 0}};
        for (DelayedStream* s : streams) {
            // The streams share the two entries: each socket is the input of one stream and the
            // output of the other.
            pollfd& in = s->from() == client ? fds[0] : fds[1];
            pollfd& out = s->to() == client ? fds[0] : fds[1];
            if (s->wantsInput()) in.events |= POLLIN;
            if (s->writeBlocked()) out.events |= POLLOUT;
        }
        for (size_t i = 0; i < fds.size(); ++i) {
            // poll() ignores a negative descriptor. A socket that still has events to wait for
            // stays in.
            if (hungUp[i] && fds[i].events == 0) fds[i].fd = -1;
        }
        // Rounded up: with 0.4 ms left, rounding down would give a timeout of 0 and a busy loop
        // until the chunk is due.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - now);
        if (::poll(fds.data(), fds.size(), static_cast<int>(std::max<long>(0, wait.count()))) < 0 &&
            errno != EINTR) {
            break;
        }
        // Read again after the sleep: stamped with `now`, a chunk that arrived 15 ms into the wait
        // would be delivered 15 ms early.
        const Clock::time_point arrived = Clock::now();
        for (size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].revents & (POLLHUP | POLLERR)) hungUp[i] = true;
        }
        for (DelayedStream* s : streams) {
            const pollfd& in = s->from() == client ? fds[0] : fds[1];
            // A hang-up or error also leads to a read, since that is what yields the remaining
            // bytes, the end of stream or the error code.
            if ((in.revents & (POLLIN | POLLHUP | POLLERR)) && s->wantsInput() &&
                !s->take(arrived)) {
                failed = true;
            }
        }
        if (failed) break;
    }
    ::close(terminal);
}

}  // namespace benchlinks
