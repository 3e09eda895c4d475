// proto::Link over a TCP connection: the native device's link to a terminal,
// and the host tests' and the benchmark's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fd_link.h"

namespace termsim {

class TcpLink : public FdLink {
public:
    // Looks `host` up (host_lookup.h) and connects to the first of its IPv4
    // addresses that takes the connection, as the library's TCP link does;
    // the lookup and each attempt wait at most `timeoutMs`. ZQ_OK and the
    // link in `out`; ZQ_ERR_RESOLVE when the host has no address in time,
    // ZQ_ERR_LINK when no address takes the connection.
    static long connect(const std::string& host, uint16_t port, unsigned timeoutMs,
                        std::unique_ptr<TcpLink>& out);
    // The same, null on any failure.
    static std::unique_ptr<TcpLink> connect(const std::string& host, uint16_t port,
                                            unsigned timeoutMs);

private:
    explicit TcpLink(int fd) : FdLink(fd) {}
};

}  // namespace termsim
