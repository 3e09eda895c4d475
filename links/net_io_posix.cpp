/*
 * Serves the event loop with POSIX descriptors, carried as Handle values and narrowed back to int
 * at each call. The loop passes its handles to waitForEvents, then moves bytes on the ready ones
 * through receiveSome and sendSome, which return 0 when nothing can move. Reads and complete
 * writes reuse the shared descriptor routines, so sendAll may block where sendSome does not.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "fd_io.h"
#include "net_io.h"
#include "serial_port.h"

namespace links {
namespace {

int fdOf(Handle handle) { return static_cast<int>(handle); }

timespec toTimespec(std::chrono::steady_clock::duration wait) {
    // A deadline already past gives a negative wait, which ppoll would reject; clamped to zero it
    // only checks and returns. A wait of 1.5 s splits into tv_sec 1 and tv_nsec 500000000.
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::max(wait, std::chrono::steady_clock::duration::zero()))
                        .count();
    timespec out{};
    out.tv_sec = static_cast<time_t>(ns / 1000000000);
    out.tv_nsec = static_cast<long>(ns % 1000000000);
    return out;
}

}  // namespace

bool startNetworking(std::string&) { return true; }

Handle listenTcp(const std::string& host, uint16_t port, uint16_t& boundPort, std::string& error) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        error = "not an IPv4 address: " + host;
        return kNoHandle;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int yes = 1;
    // Lets a restart bind the port while old connections on it are still in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    socklen_t size = sizeof address;
    // getsockname comes last and overwrites address with the bound one, which is how a request for
    // port 0 learns its real port.
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(fd, 4) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        error =
            "cannot listen on " + host + ":" + std::to_string(port) + ": " + std::strerror(errno);
        if (fd >= 0) close(fd);
        return kNoHandle;
    }
    boundPort = ntohs(address.sin_port);
    return fd;
}

Handle acceptConnection(Handle listener) {
    const int fd = accept4(fdOf(listener), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return kNoHandle;
    const int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    return fd;
}

Handle openSerialLink(const std::string& path, long baud, std::string& error) {
    const int fd = openSerialPort(path, baud, error);
    return fd < 0 ? kNoHandle : fd;
}

int receiveSome(Handle handle, uint8_t* buffer, size_t capacity) {
    // With a zero wait, "time ran out" becomes "nothing there now", so the results pass through
    // unchanged.
    return readWithin(fdOf(handle), buffer, capacity, 0);
}

// write(), not send(): the link may be a serial port. SIGPIPE is ignored
// (holdStopRequests), so a closed peer is an error here.
long sendSome(Handle handle, const uint8_t* data, size_t length) {
    const ssize_t written = write(fdOf(handle), data, length);
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
    return written > 0 ? static_cast<long>(written) : -1;
}

bool sendAll(Handle handle, const uint8_t* data, size_t length) {
    return writeFully(fdOf(handle), data, length);
}

void stopSending(Handle handle) { shutdown(fdOf(handle), SHUT_WR); }

void closeHandle(Handle handle) {
    if (handle != kNoHandle) close(fdOf(handle));
}

bool waitForEvents(std::vector<Watched>& watched, std::chrono::steady_clock::duration timeout) {
    std::vector<pollfd> polled;
    for (const Watched& entry : watched) {
        const short events =
            static_cast<short>((entry.wantRead ? POLLIN : 0) | (entry.wantWrite ? POLLOUT : 0));
        // Every entry gets a slot, so index i means the same in both lists below. kNoHandle
        // becomes descriptor -1, which ppoll skips, leaving its revents 0.
        polled.push_back({fdOf(entry.handle), events, 0});
    }
    const timespec wait = toTimespec(timeout);
    // A signal only ends the wait early: no revents are set, so nothing is marked ready and the
    // caller can wait again.
    if (ppoll(polled.data(), polled.size(), &wait, nullptr) < 0 && errno != EINTR) return false;
    for (size_t i = 0; i < watched.size(); ++i) {
        watched[i].readable = (polled[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
        watched[i].writable = (polled[i].revents & POLLOUT) != 0;
    }
    return true;
}

}  // namespace links
