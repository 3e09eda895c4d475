// proto::Link over a TCP connection: the library's link to a terminal on
// Windows (tcp_link_win.cpp), the native device's and the host tests' on
// POSIX (tcp_link_posix.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "link.h"
#include "opened.h"

namespace links {

class TcpLink : public proto::Link {
public:
    // Connects to the first IPv4 address of `host` that takes the connection
    // on `port`, giving up on each address after `timeoutMs`. ZQ_ERR_RESOLVE
    // when the host has no IPv4 address, ZQ_ERR_LINK when no address takes
    // the connection. On POSIX the lookup too waits at most `timeoutMs`
    // (host_lookup.h); on Windows it is the system's own, as the library has
    // always done it.
    static Opened<TcpLink> open(const std::string& host, uint16_t port, unsigned timeoutMs);

    ~TcpLink() override;
    TcpLink(const TcpLink&) = delete;
    TcpLink& operator=(const TcpLink&) = delete;

    bool writeAll(const uint8_t* data, size_t length) override;
    int readSome(uint8_t* buffer, size_t capacity, unsigned timeoutMs) override;

private:
    // The system's socket and what it needs kept alive while the link lives.
    struct Socket;
    explicit TcpLink(std::unique_ptr<Socket> socket);

    std::unique_ptr<Socket> socket_;
};

}  // namespace links
