/*
 * Makes a UDP socket that sends to itself, so that one thread can end another's wait on it.
 * openWakeSocket binds it to loopback, and wakeUp reads the bound address back and sends one byte
 * there.
 */
#include "wake_socket.h"

#include <winsock2.h>

namespace links {

Handle openWakeSocket(std::string& error) {
    const SOCKET wake = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    // sin_port stays 0, which lets the system pick a free port.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (wake == INVALID_SOCKET ||
        bind(wake, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // Read before closesocket, which may replace the last error.
        error = "Winsock error " + std::to_string(WSAGetLastError());
        if (wake != INVALID_SOCKET) closesocket(wake);
        return kNoHandle;
    }
    return static_cast<Handle>(wake);
}

// The address is asked for at each wake, so the socket is all a caller keeps.
void wakeUp(Handle wake) {
    const SOCKET socket = static_cast<SOCKET>(wake);
    sockaddr_in self{};
    int size = sizeof self;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&self), &size) != 0) return;
    const char byte = 0;
    sendto(socket, &byte, 1, 0, reinterpret_cast<const sockaddr*>(&self), sizeof self);
}

}  // namespace links
