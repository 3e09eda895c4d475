/*
 * Offers connect without a result code: the code is dropped, and a failure shows only as a null
 * link.
 */
#include "tcp_link.h"

namespace links {

std::unique_ptr<TcpLink> TcpLink::connect(const std::string& host, uint16_t port,
                                          unsigned timeoutMs) {
    std::unique_ptr<TcpLink> link;
    connect(host, port, timeoutMs, link);
    return link;
}

}  // namespace links
