// The host's terminal access: the protocol session over the POSIX links.
#include "client_session.h"
#include "serial_port.h"
#include "tcp_link.h"
#include "terminal_access.h"
#include "wave_package.h"
#include "zq_result.h"

namespace tavctl {
namespace {

constexpr uint32_t kReadBlockSize = 1024;  // the library's default frame size

// Owns the link and the session that runs over it. The destructor body disconnects while both
// members still exist.
class SessionAccess : public TerminalAccess {
public:
    SessionAccess(std::unique_ptr<proto::Link> link, unsigned timeoutMs)
        : link_(std::move(link)), session_(*link_), timeoutMs_(timeoutMs) {}

    // Says goodbye so that the terminal drops nothing it should keep waiting for.
    ~SessionAccess() override { session_.disconnect(timeoutMs_); }

    // The buffer is sized to the largest package before the call, as the session writes through a
    // raw pointer, then cut to the length reported. After a failure it is empty, so no partial
    // package reaches the caller.
    AccessResult readPackage(std::vector<uint8_t>& package) override {
        package.assign(wavepkg::kMaxPackage, 0);
        uint32_t length = 0;
        uint16_t status = 0;
        const long result = session_.readPackage(package.data(), wavepkg::kMaxPackage,
                                                 kReadBlockSize, &length, &status, timeoutMs_);
        package.resize(result == ZQ_OK ? length : 0);
        return describeResult(result, status);
    }

private:
    // Must stay declared before session_: members are built in this order, and session_ is built
    // from *link_. Destruction runs in reverse, so the session goes first.
    std::unique_ptr<proto::Link> link_;
    proto::ClientSession session_;
    unsigned timeoutMs_;
};

}  // namespace

std::unique_ptr<TerminalAccess> openTerminal(const TerminalAddress& address, unsigned timeoutMs,
                                             AccessResult& result) {
    // 0 is replaced here, so connecting, reading and disconnecting all work with the same non-zero
    // default.
    const unsigned timeout = timeoutMs == 0 ? proto::kDefaultTimeoutMs : timeoutMs;
    std::unique_ptr<proto::Link> link;
    std::string error;
    if (address.kind == TerminalAddress::Kind::Tcp) {
        link = termsim::TcpLink::connect(address.host, address.port, timeout);
        error = "cannot connect to " + formatTerminalAddress(address);
    } else {
        link = termsim::SerialLink::open(address.serialPath, address.baud, error);
    }
    if (!link) {
        // Keeps the general link code for the caller, but replaces its text with the one that
        // names what could not be opened.
        result = describeResult(ZQ_ERR_LINK, 0);
        result.reason = error;
        return nullptr;
    }
    result = describeResult(ZQ_OK, 0);
    return std::make_unique<SessionAccess>(std::move(link), timeout);
}

}  // namespace tavctl
