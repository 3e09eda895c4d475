#include "terminal_access.h"

#include "busy_retry.h"
#include "link_device.h"
#include "messages.h"
#include "site_key.h"
#include "zq_result.h"

namespace tavctl {

std::unique_ptr<device::TerminalDevice> deviceFor(const TerminalAddress& address) {
    // The passphrase shares the run's key, which wipes it when the run is over.
    std::shared_ptr<const std::string> passphrase;
    if (address.key) {
        passphrase = std::shared_ptr<const std::string>(address.key, &address.key->passphrase());
    }
    return deviceForLink(address, std::move(passphrase));
}

bool AccessResult::ok() const { return result == ZQ_OK; }

AccessResult describeResult(long result, uint16_t status) {
    AccessResult out;
    out.result = result;
    out.status = status;
    if (result == ZQ_OK) return out;
    if (result != ZQ_ERR_REFUSED) {
        out.reason = ZQ_ResultText(result);
        return out;
    }
    if (isBusyStatus(status)) {
        out.reason = "busy with another client";
        return out;
    }
    out.reason = "refused by the terminal";
    // Its status says more than that, unless it only says "refused".
    if (status != static_cast<uint16_t>(proto::Status::Refused)) {
        out.reason += std::string(" (") + proto::statusName(status) + ")";
    }
    // A terminal that knows only the record read takes a piece read for a
    // malformed request.
    if (status == static_cast<uint16_t>(proto::Status::BadRequest)) {
        out.reason += ": it cannot send its package back";
    }
    return out;
}

std::string connectFailure(const TerminalAddress& address, long result) {
    if (result == ZQ_ERR_RESOLVE) return "cannot resolve " + address.host;
    const std::string where = formatTerminalAddress(address);
    if (result != ZQ_ERR_LINK) return describeResult(result, 0).reason + " (" + where + ")";
    return address.kind == calls::LinkKind::Tcp ? "cannot connect to " + where
                                                : "cannot open " + where;
}

}  // namespace tavctl
