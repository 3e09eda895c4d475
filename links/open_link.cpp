#include "open_link.h"

#include "serial_link.h"
#include "tcp_link.h"

namespace links {

Opened<proto::Link> openLink(const calls::LinkAddress& address, unsigned connectTimeoutMs) {
    switch (address.kind) {
        case calls::LinkKind::Tcp:
            return TcpLink::open(address.host, address.port, connectTimeoutMs);
        case calls::LinkKind::Serial:
            return SerialLink::open(address.path, address.baud);
    }
    return {ZQ_ERR_SETTINGS, "no link of this kind"};
}

}  // namespace links
