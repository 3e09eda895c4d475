// The TCP link to the terminal (Winsock 2). Every Winsock call of the library
// lives in tcp_link.cpp.
#pragma once

#include <memory>
#include <string>

#include "link.h"

class TcpLink : public proto::Link {
public:
    // Connects to `host`:`port` (IPv4, the first address that takes the
    // connection), giving up on each after `timeoutMs`; the name lookup is
    // the system's. Returns ZQ_OK and the link in `out`, ZQ_ERR_RESOLVE when
    // the host has no IPv4 address, or ZQ_ERR_LINK.
    static long connect(const std::string& host, long port, unsigned timeoutMs,
                        std::unique_ptr<TcpLink>& out);
    ~TcpLink() override;
    TcpLink(const TcpLink&) = delete;
    TcpLink& operator=(const TcpLink&) = delete;

    bool writeAll(const uint8_t* data, size_t length) override;
    int readSome(uint8_t* buffer, size_t capacity, unsigned timeoutMs) override;

private:
    struct Socket;
    explicit TcpLink(std::unique_ptr<Socket> socket);
    std::unique_ptr<Socket> socket_;
};
