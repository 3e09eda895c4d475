#include "tcp_link.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "fd_io.h"
#include "host_lookup.h"
#include "zq_result.h"

namespace links {
namespace {

bool awaitConnected(int fd, unsigned timeoutMs) {
    pollfd waiter{fd, POLLOUT, 0};
    if (poll(&waiter, 1, static_cast<int>(timeoutMs)) <= 0) return false;
    // Writable only means that the attempt has ended. SO_ERROR tells how: 0 when connected,
    // otherwise the reason, such as ECONNREFUSED.
    int error = 0;
    socklen_t size = sizeof error;
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

// One connection attempt to `address`; the socket, or -1.
int connectTo(const sockaddr_in& address, unsigned timeoutMs) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    const int noDelay = 1;
    // Sends small writes at once instead of holding them back until earlier data is acknowledged.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    const int started = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // EINPROGRESS is the usual answer of a non-blocking connect and means the attempt is under
    // way; another errno is final.
    if (started != 0 && !(errno == EINPROGRESS && awaitConnected(fd, timeoutMs))) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

struct TcpLink::Socket : Descriptor {
    using Descriptor::Descriptor;
};

TcpLink::TcpLink(std::unique_ptr<Socket> socket) : socket_(std::move(socket)) {}

TcpLink::~TcpLink() = default;

Opened<TcpLink> TcpLink::open(const std::string& host, uint16_t port, unsigned timeoutMs) {
    const Ipv4Addresses addresses = lookUpHost(host, timeoutMs);
    if (addresses.empty()) return {ZQ_ERR_RESOLVE, "no IPv4 address for " + host};
    for (uint32_t ip : addresses) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = ip;
        const int fd = connectTo(address, timeoutMs);
        if (fd < 0) continue;
        return Opened<TcpLink>(std::unique_ptr<TcpLink>(new TcpLink(std::make_unique<Socket>(fd))));
    }
    return {ZQ_ERR_LINK, "cannot connect to " + host + ":" + std::to_string(port)};
}

bool TcpLink::writeAll(const uint8_t* data, size_t length) {
    return writeFully(socket_->fd(), data, length);
}

int TcpLink::readSome(uint8_t* buffer, size_t capacity, unsigned timeoutMs) {
    return readWithin(socket_->fd(), buffer, capacity, timeoutMs);
}

}  // namespace links
