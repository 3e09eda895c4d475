#include "tcp_link.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <string>

#include "winsock_start.h"
#include "zq_result.h"

namespace links {
namespace {

// A peer that takes nothing for this long is taken for gone: the send side
// has no time-out of its own in the link interface.
constexpr unsigned kWriteStallMs = 10000;

timeval toTimeval(unsigned ms) {
    timeval tv;
    tv.tv_sec = static_cast<long>(ms / 1000);
    tv.tv_usec = static_cast<long>((ms % 1000) * 1000);
    return tv;
}

// Waits until `s` is readable (or writable); false on time-out or error.
bool waitFor(SOCKET s, bool forWrite, unsigned timeoutMs) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(s, &ready);
    fd_set failed;
    FD_ZERO(&failed);
    FD_SET(s, &failed);
    timeval tv = toTimeval(timeoutMs);
    const int count =
        select(0, forWrite ? nullptr : &ready, forWrite ? &ready : nullptr, &failed, &tv);
    return count > 0 && FD_ISSET(s, &ready) && !FD_ISSET(s, &failed);
}

bool makeNonBlocking(SOCKET s) {
    u_long nonBlocking = 1;
    return ioctlsocket(s, FIONBIO, &nonBlocking) == 0;
}

// Non-blocking connect bounded by `timeoutMs`. The socket stays non-blocking:
// every later wait goes through select with a time-out, so a peer that stops
// reading can never hang the caller inside send.
bool connectWithin(SOCKET s, const sockaddr* address, int addressLength, unsigned timeoutMs) {
    if (!makeNonBlocking(s)) return false;
    if (::connect(s, address, addressLength) != 0) {
        if (WSAGetLastError() != WSAEWOULDBLOCK) return false;
        if (!waitFor(s, true, timeoutMs)) return false;
        int error = 0;
        int errorLength = sizeof(error);
        if (getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &errorLength) !=
                0 ||
            error != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Winsock itself is the process's (winsock_start.h).
struct TcpLink::Socket {
    SOCKET handle = INVALID_SOCKET;

    ~Socket() {
        if (handle != INVALID_SOCKET) closesocket(handle);
    }
};

TcpLink::TcpLink(std::unique_ptr<Socket> socket) : socket_(std::move(socket)) {}

TcpLink::~TcpLink() = default;

Opened<TcpLink> TcpLink::open(const std::string& host, uint16_t port, unsigned timeoutMs) {
    const std::string where = host + ":" + std::to_string(port);
    auto socket = std::make_unique<Socket>();
    if (winsockStartResult() != 0) return {ZQ_ERR_LINK, "no Winsock for " + where};

    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return {ZQ_ERR_RESOLVE, "no IPv4 address for " + host};
    }
    bool connected = false;
    for (addrinfo* entry = found; entry && !connected; entry = entry->ai_next) {
        socket->handle = ::socket(entry->ai_family, entry->ai_socktype, entry->ai_protocol);
        if (socket->handle == INVALID_SOCKET) continue;
        connected = connectWithin(socket->handle, entry->ai_addr,
                                  static_cast<int>(entry->ai_addrlen), timeoutMs);
        if (!connected) {
            closesocket(socket->handle);
            socket->handle = INVALID_SOCKET;
        }
    }
    freeaddrinfo(found);
    if (!connected) return {ZQ_ERR_LINK, "cannot connect to " + where};

    // Requests are small and each waits for its answer: no coalescing delay.
    BOOL noDelay = TRUE;
    setsockopt(socket->handle, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay),
               sizeof(noDelay));
    return Opened<TcpLink>(std::unique_ptr<TcpLink>(new TcpLink(std::move(socket))));
}

bool TcpLink::writeAll(const uint8_t* data, size_t length) {
    while (length > 0) {
        const int chunk = length > 65536 ? 65536 : static_cast<int>(length);
        const int sent = send(socket_->handle, reinterpret_cast<const char*>(data), chunk, 0);
        if (sent == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
            if (!waitFor(socket_->handle, true, kWriteStallMs)) return false;
            continue;
        }
        if (sent <= 0) return false;
        data += sent;
        length -= static_cast<size_t>(sent);
    }
    return true;
}

int TcpLink::readSome(uint8_t* buffer, size_t capacity, unsigned timeoutMs) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket_->handle, &readable);
    timeval tv = toTimeval(timeoutMs);
    const int count = select(0, &readable, nullptr, nullptr, &tv);
    if (count == 0) return 0;
    if (count < 0) return -1;
    const int chunk = capacity > 65536 ? 65536 : static_cast<int>(capacity);
    const int received = recv(socket_->handle, reinterpret_cast<char*>(buffer), chunk, 0);
    if (received == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) return 0;
    return received > 0 ? received : -1;
}

}  // namespace links
