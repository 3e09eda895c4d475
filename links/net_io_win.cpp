#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>

#include "net_io.h"
#include "winsock_start.h"

namespace links {
namespace {

// Longest single wait for room in sendAll before it tries to send again.
constexpr int kRoomWaitMs = 1000;

SOCKET socketOf(Handle handle) { return static_cast<SOCKET>(handle); }

std::string socketError() { return "Winsock error " + std::to_string(WSAGetLastError()); }

bool wouldBlock() { return WSAGetLastError() == WSAEWOULDBLOCK; }

// Rounded up: a wait cut to 0 ms would spin until a paced line is free.
int toMilliseconds(std::chrono::steady_clock::duration wait) {
    // A deadline already past counts as zero, since a negative time-out would make WSAPoll wait
    // without end. 200 us gives (200 + 999) / 1000 = 1 ms, and 1001 us gives 2 ms.
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::max(wait, std::chrono::steady_clock::duration::zero()))
                        .count();
    return static_cast<int>((us + 999) / 1000);
}

}  // namespace

// Winsock is never shut down: termsim keeps it until the process ends.
bool startNetworking(std::string& error) {
    const int result = winsockStartResult();
    if (result == 0) return true;
    error = "cannot start Winsock: error " + std::to_string(result);
    return false;
}

// No SO_REUSEADDR: on Windows it would let a second termsim take the same
// port, and a port in TIME_WAIT can be listened on again without it.
Handle listenTcp(const std::string& host, uint16_t port, uint16_t& boundPort, std::string& error) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        error = "not an IPv4 address: " + host;
        return kNoHandle;
    }
    const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    u_long nonBlocking = 1;
    int size = sizeof address;
    // The chain stops at the first failing step, so the last error belongs to that step.
    // getsockname must follow bind, as it replaces a requested port 0 with the port chosen.
    if (listener == INVALID_SOCKET ||
        bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listener, 4) != 0 || ioctlsocket(listener, FIONBIO, &nonBlocking) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        // The message is built before closesocket, which could replace the last error.
        error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + socketError();
        if (listener != INVALID_SOCKET) closesocket(listener);
        return kNoHandle;
    }
    boundPort = ntohs(address.sin_port);
    return static_cast<Handle>(listener);
}

Handle acceptConnection(Handle listener) {
    const SOCKET client = accept(socketOf(listener), nullptr, nullptr);
    if (client == INVALID_SOCKET) return kNoHandle;
    u_long nonBlocking = 1;
    // A connection left blocking could stall the whole loop in one recv or send, so it is dropped
    // instead.
    if (ioctlsocket(client, FIONBIO, &nonBlocking) != 0) {
        closesocket(client);
        return kNoHandle;
    }
    const BOOL yes = TRUE;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&yes), sizeof yes);
    return static_cast<Handle>(client);
}

Handle openSerialLink(const std::string&, long, std::string& error) {
    error = "--serial is not available in the Windows build";
    return kNoHandle;
}

int receiveSome(Handle handle, uint8_t* buffer, size_t capacity) {
    // recv takes an int length, so one call asks for at most 1 << 20 = 1048576 bytes; the rest
    // waits for the next call.
    const int got = recv(socketOf(handle), reinterpret_cast<char*>(buffer),
                         static_cast<int>(std::min<size_t>(capacity, 1 << 20)), 0);
    if (got > 0) return got;
    if (got == SOCKET_ERROR && wouldBlock()) return 0;
    // Also reached when recv returns 0, the peer's orderly close, because 0 from here means
    // nothing has arrived yet.
    return -1;
}

long sendSome(Handle handle, const uint8_t* data, size_t length) {
    // May take fewer bytes than offered, and never more than 1048576, so the caller must advance
    // by the returned count.
    const int sent = send(socketOf(handle), reinterpret_cast<const char*>(data),
                          static_cast<int>(std::min<size_t>(length, 1 << 20)), 0);
    if (sent >= 0) return sent;
    return wouldBlock() ? 0 : -1;
}

bool sendAll(Handle handle, const uint8_t* data, size_t length) {
    while (length > 0) {
        const long sent = sendSome(handle, data, length);
        if (sent < 0) return false;
        if (sent == 0) {
            WSAPOLLFD waiter{socketOf(handle), POLLWRNORM, 0};
            // Neither a time-out nor the returned events are examined: the next sendSome finds out
            // whether there is room or the link has failed.
            if (WSAPoll(&waiter, 1, kRoomWaitMs) == SOCKET_ERROR) return false;
            continue;
        }
        data += sent;
        length -= static_cast<size_t>(sent);
    }
    return true;
}

void stopSending(Handle handle) { shutdown(socketOf(handle), SD_SEND); }

void closeHandle(Handle handle) {
    if (handle != kNoHandle) closesocket(socketOf(handle));
}

// WSAPoll is given only the entries that ask for something: it may refuse
// an entry without events, where poll() would still report a hang-up.
bool waitForEvents(std::vector<Watched>& watched, std::chrono::steady_clock::duration timeout) {
    std::vector<WSAPOLLFD> polled;
    // origin[k] is the position in watched of polled[k]. If entry 0 is skipped, entry 1 becomes
    // polled[0] and origin[0] is 1.
    std::vector<size_t> origin;
    for (size_t i = 0; i < watched.size(); ++i) {
        Watched& entry = watched[i];
        // Cleared before the skip below, as skipped entries are not visited after the wait and
        // would keep the flags of an earlier round.
        entry.readable = entry.writable = false;
        const SHORT events = static_cast<SHORT>((entry.wantRead ? POLLRDNORM : 0) |
                                                (entry.wantWrite ? POLLWRNORM : 0));
        if (entry.handle == kNoHandle || events == 0) continue;
        polled.push_back({socketOf(entry.handle), events, 0});
        origin.push_back(i);
    }
    if (WSAPoll(polled.data(), static_cast<ULONG>(polled.size()), toMilliseconds(timeout)) ==
        SOCKET_ERROR) {
        return false;
    }
    for (size_t k = 0; k < polled.size(); ++k) {
        Watched& entry = watched[origin[k]];
        // Hang-ups, errors and invalid sockets count as readable, so that the next receiveSome
        // reports the failure to the loop.
        entry.readable = (polled[k].revents & (POLLRDNORM | POLLHUP | POLLERR | POLLNVAL)) != 0;
        entry.writable = (polled[k].revents & POLLWRNORM) != 0;
    }
    return true;
}

}  // namespace links
