// proto::Link over a TCP connection, for the host tests and the benchmark.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fd_link.h"

namespace termsim {

class TcpLink : public FdLink {
public:
    // Connects to host:port within `timeoutMs`; null on failure.
    static std::unique_ptr<TcpLink> connect(const std::string& host, uint16_t port,
                                            unsigned timeoutMs);

private:
    explicit TcpLink(int fd) : FdLink(fd) {}
};

}  // namespace termsim
