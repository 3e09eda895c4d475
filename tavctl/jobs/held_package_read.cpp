#include "held_package_read.h"

#include <vector>

#include "messages.h"
#include "terminal_read.h"
#include "wave_package.h"

namespace tavctl {
namespace {

// What a terminal from before the identity read answers it with.
bool isOlderAnswer(const AccessResult& result) {
    return result.result == ZQ_ERR_REFUSED &&
           result.status == static_cast<uint16_t>(proto::Status::BadRequest);
}

AccessResult readWholePackage(device::TerminalDevice& device, long index,
                              const TerminalAddress& terminal, unsigned timeoutMs,
                              TerminalFacts& facts) {
    std::vector<uint8_t> package(proto::wavepkg::kMaxPackage);
    unsigned long count = 0;
    uint16_t status = 0;
    const long read = device.readPackage(index, package.data(), proto::wavepkg::kMaxPackage, &count,
                                         &status, timeoutMs);
    AccessResult result = describeResult(read, status);
    if (read == ZQ_ERR_READ_BOUND) result.reason += " (" + readPaceText(terminal) + ")";
    if (!result.ok()) return result;
    proto::PackageIdentity identity;
    if (!proto::identityOf(package.data(), count, identity)) {
        return describeResult(ZQ_ERR_BAD_REPLY, 0);
    }
    facts.held = identity;
    facts.readWhole = true;
    return result;
}

}  // namespace

AccessResult readHeldPackage(device::TerminalDevice& device, long index,
                             const device::DeviceRecord& record, const TerminalAddress& terminal,
                             unsigned timeoutMs, WholeRead whole, TerminalFacts& facts) {
    AccessResult result =
        describeResult(ZQ_ERR_REFUSED, static_cast<uint16_t>(proto::Status::BadRequest));
    if (record.statesIdentityRead()) {
        proto::PackageIdentity identity;
        uint16_t status = 0;
        result =
            describeResult(device.readPackageIdentity(index, identity, &status, timeoutMs), status);
        if (result.ok()) facts.held = identity;
    }
    if (!isOlderAnswer(result)) return result;
    if (whole == WholeRead::IfNeeded)
        return readWholePackage(device, index, terminal, timeoutMs, facts);
    return describeResult(ZQ_OK, 0);
}

}  // namespace tavctl
