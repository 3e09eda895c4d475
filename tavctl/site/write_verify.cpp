/*
 * Reads a committed package back and settles what the report says of it. The read is repeated
 * while the terminal answers busy; then a cut by Ctrl-C, a failed read, differing bytes and a
 * match are told apart in that order.
 */
#include "write_verify.h"

#include <algorithm>
#include <string>

#include "busy_retry.h"
#include "ctrl_c_device.h"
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
    // The three-iterator std::mismatch needs held to be at least as long as written, which the
    // length check above ensures. The position counts from 0: 01 02 03 against 01 02 04 gives byte
    // 2.
    const size_t at = static_cast<size_t>(
        std::mismatch(written.begin(), written.end(), held.begin()).first - written.begin());
    return what + "first at byte " + std::to_string(at) + ")";
}

}  // namespace

void verifyCommit(const TerminalAddress& terminal, const std::vector<uint8_t>& written,
                  unsigned timeoutMs, unsigned busyWaitMs, TerminalReport& report) {
    device::StoppableDevice device = stoppedByCtrlC(deviceFor(terminal));
    std::vector<uint8_t> held;
    std::string stage;
    AccessResult result;
    retryWhileBusy(busyWaitMs, [&]() {
        result = readCommittedPackage(device, terminal, timeoutMs, held, stage);
        // Only a refusal with a busy status asks for another try; any other result ends the loop
        // and is judged below.
        return result.result == ZQ_ERR_REFUSED && isBusyStatus(result.status);
    });
    // This comes before the result is looked at, so that a read broken off by the operator is not
    // reported as a failed verification.
    if (device.stop() == device::StoppableDevice::Stop::Cut) {
        report.detail +=
            std::string(report.detail.empty() ? "" : "; ") + "not verified: cut by a second Ctrl-C";
        return;
    }
    if (!result.ok()) {
        report.failUncertain("verify", TerminalReport::kNotVerified,
                             "the package could not be read back: " + result.reason);
    } else if (held != written) {
        report.failUncertain("verify", TerminalReport::kNotVerified, difference(written, held));
    } else {
        report.outcome += ", verified";
    }
}

}  // namespace tavctl
