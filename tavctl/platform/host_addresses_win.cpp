/*
 * Resolves a host name to its IPv4 addresses through Winsock, inside one WSAStartup/WSACleanup
 * pair per call; a failed start or lookup gives an empty list.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "host_addresses.h"

namespace tavctl {

std::vector<uint32_t> hostAddresses(const std::string& host) {
    std::vector<uint32_t> addresses;
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return addresses;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // One socket type, so that an address is not listed once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0) {
        for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
            if (entry->ai_family != AF_INET) continue;
            // Stays in network byte order, as s_addr holds it.
            addresses.push_back(
                reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
        }
        freeaddrinfo(found);
    }
    WSACleanup();
    return addresses;
}

}  // namespace tavctl
