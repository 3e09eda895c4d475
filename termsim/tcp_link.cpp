/*
 * Opens a non-blocking IPv4 TCP socket, bounds the wait for its handshake with poll, and hands the
 * connected descriptor, still non-blocking, to a new TcpLink.
 */
#include "tcp_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace termsim {
namespace {

bool awaitConnected(int fd, unsigned timeoutMs) {
    pollfd waiter{fd, POLLOUT, 0};
    if (poll(&waiter, 1, static_cast<int>(timeoutMs)) <= 0) return false;
    // A refused connection also wakes poll, so only a zero SO_ERROR shows that the handshake
    // succeeded.
    int error = 0;
    socklen_t size = sizeof error;
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

}  // namespace

std::unique_ptr<TcpLink> TcpLink::connect(const std::string& host, uint16_t port,
                                          unsigned timeoutMs) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) return nullptr;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return nullptr;
    const int noDelay = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    const int started = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // EINPROGRESS is how a non-blocking connect normally starts; any other error fails without
    // waiting. No TcpLink holds the descriptor yet, so it is closed here.
    if (started != 0 && !(errno == EINPROGRESS && awaitConnected(fd, timeoutMs))) {
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<TcpLink>(new TcpLink(fd));
}

}  // namespace termsim
