// proto::Link over a TCP connection, for the host tests and the benchmark.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "link.h"

namespace termsim {

class TcpLink : public proto::Link {
public:
    // Connects to host:port within `timeoutMs`; null on failure.
    static std::unique_ptr<TcpLink> connect(const std::string& host, uint16_t port,
                                            unsigned timeoutMs);
    ~TcpLink() override;
    TcpLink(const TcpLink&) = delete;
    TcpLink& operator=(const TcpLink&) = delete;

    bool writeAll(const uint8_t* data, size_t length) override;
    int readSome(uint8_t* buffer, size_t capacity, unsigned timeoutMs) override;

private:
    explicit TcpLink(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace termsim
