/*
 * Moves bytes over a descriptor, using poll() for the waiting: a write goes on until the last byte
 * is taken or the descriptor fails, while a read waits once and returns whatever has arrived. Both
 * try again when a signal interrupts them.
 */
#include "fd_io.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace links {
namespace {

// Sockets get MSG_NOSIGNAL so that a closed peer is a failed write, not SIGPIPE.
ssize_t writeSome(int fd, const uint8_t* data, size_t length) {
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode)) {
        return send(fd, data, length, MSG_NOSIGNAL);
    }
    return write(fd, data, length);
}

}  // namespace

Descriptor::~Descriptor() {
    if (fd_ >= 0) close(fd_);
}

bool writeFully(int fd, const uint8_t* data, size_t length) {
    while (length > 0) {
        const ssize_t written = writeSome(fd, data, length);
        if (written > 0) {
            data += written;
            length -= static_cast<size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        // A full non-blocking descriptor: wait up to a second for room, then try again, with no
        // limit on the rounds.
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd waiter{fd, POLLOUT, 0};
            if (poll(&waiter, 1, 1000) < 0 && errno != EINTR) return false;
            continue;
        }
        return false;
    }
    return true;
}

int readWithin(int fd, uint8_t* buffer, size_t capacity, unsigned timeoutMs) {
    pollfd waiter{fd, POLLIN, 0};
    int ready;
    do {
        ready = poll(&waiter, 1, static_cast<int>(timeoutMs));
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) return -1;
    if (ready == 0) return 0;
    ssize_t got;
    do {
        got = read(fd, buffer, capacity);
    } while (got < 0 && errno == EINTR);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
    // read() gives 0 at end of stream, which becomes -1 because 0 already means that time ran out.
    return got > 0 ? static_cast<int>(got) : -1;
}

}  // namespace links
