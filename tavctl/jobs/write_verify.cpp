#include "write_verify.h"

#include <algorithm>
#include <string>

#include "busy_retry.h"
#include "ctrl_c_device.h"
#include "package_identity.h"
#include "terminal_access.h"
#include "terminal_read.h"

namespace tavctl {
namespace {

// Where the package read back departs from the one written.
std::string difference(const std::vector<uint8_t>& written, const std::vector<uint8_t>& held) {
    const std::string what = "the terminal holds other bytes than were written (";
    if (held.size() != written.size()) {
        return what + std::to_string(held.size()) + " bytes where " +
               std::to_string(written.size()) + " were written)";
    }
    const size_t at = static_cast<size_t>(
        std::mismatch(written.begin(), written.end(), held.begin()).first - written.begin());
    return what + "first at byte " + std::to_string(at) + ")";
}

// How the terminal answered the identity read, on a connection of its own.
enum class Named { Written, Other, NotAnswered, Failed };

Named askIdentity(device::TerminalDevice& device, const TerminalAddress& terminal,
                  const std::vector<uint8_t>& written, unsigned timeoutMs, AccessResult& result) {
    const long index = device.takeConnection();
    const long opened = index > 0 ? device.openPort(index) : index;
    Named named = Named::Failed;
    if (opened != ZQ_OK) {
        result = describeResult(opened, 0);
        result.reason = connectFailure(terminal, opened);
    } else {
        device::DeviceRecord record;
        uint16_t status = 0;
        result = describeResult(device.readDeviceInfo(index, record, nullptr, &status), status);
        proto::PackageIdentity identity, expected;
        if (!result.ok()) {
            named = Named::Failed;
        } else if (!record.statesIdentityRead() ||
                   !proto::identityOf(written.data(), written.size(), expected)) {
            named = Named::NotAnswered;
        } else {
            result = describeResult(device.readPackageIdentity(index, identity, &status, timeoutMs),
                                    status);
            named = !result.ok()           ? Named::Failed
                    : identity == expected ? Named::Written
                                           : Named::Other;
        }
    }
    if (index > 0) device.disconnect(index);
    return named;
}

}  // namespace

void verifyCommit(const TerminalAddress& terminal, const std::vector<uint8_t>& written,
                  unsigned timeoutMs, unsigned busyWaitMs, bool whole, TerminalReport& report) {
    device::StoppableDevice device = stoppedByCtrlC(deviceFor(terminal));
    AccessResult result;
    Named named = Named::NotAnswered;
    auto busy = [&result]() {
        return result.result == ZQ_ERR_REFUSED && isBusyStatus(result.status);
    };
    if (!whole) {
        retryWhileBusy(busyWaitMs, [&]() {
            named = askIdentity(device, terminal, written, timeoutMs, result);
            return busy();
        });
    }
    // A terminal that names another package is read back to say where it differs.
    std::vector<uint8_t> held;
    if (named == Named::NotAnswered || named == Named::Other) {
        std::string stage;
        retryWhileBusy(busyWaitMs, [&]() {
            result = readCommittedPackage(device, terminal, timeoutMs, held, stage);
            return busy();
        });
    }
    if (device.stop() == device::StoppableDevice::Stop::Cut) {
        report.detail +=
            std::string(report.detail.empty() ? "" : "; ") + "not verified: cut by a second Ctrl-C";
        return;
    }
    if (!result.ok()) {
        report.failUncertain("verify", TerminalReport::kNotVerified,
                             "the package could not be read back: " + result.reason);
    } else if (named != Named::Written && held != written) {
        report.failUncertain("verify", TerminalReport::kNotVerified, difference(written, held));
    } else if (named == Named::Other) {
        report.failUncertain("verify", TerminalReport::kNotVerified,
                             "the terminal names another package than it sends back");
    } else {
        report.outcome += ", verified";
        if (named == Named::NotAnswered && !whole) {
            report.detail += std::string(report.detail.empty() ? "" : "; ") +
                             "verified by reading it back whole: the terminal does not answer "
                             "the identity read";
        }
    }
}

}  // namespace tavctl
