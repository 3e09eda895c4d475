/*
 * Reads a terminal's package and saves it into a folder. The folder is repaired first, then the
 * package is read over a new device per try while the terminal refuses as busy, and only a
 * complete read is saved, as a plain folder or as a backup with its generation. The stage string
 * set by the inner read travels out with its result, so the report names the step that failed.
 */
#include "terminal_read.h"

#include <chrono>

#include "busy_retry.h"
#include "folder_swap.h"
#include "read_bound.h"
#include "send_plan.h"
#include "terminal_access.h"
#include "wave_package.h"
#include "zq_result.h"

namespace tavctl {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

// A device object of its own reads in pieces of the default block size,
// over a serial line at its baud rate, over TCP at the floor.
std::string readPaceText(const TerminalAddress& terminal) {
    const std::string line = terminal.kind == calls::LinkKind::Serial
                                 ? std::to_string(terminal.baud) + " baud"
                                 : std::to_string(proto::client::kTcpFloorBitsPerSecond) + " bit/s";
    return "each piece due within the time-out plus twice its frames' time at " + line;
}

AccessResult readCommittedPackage(device::TerminalDevice& device, const TerminalAddress& terminal,
                                  unsigned timeoutMs, std::vector<uint8_t>& package,
                                  std::string& stage, TerminalIdentity* identity) {
    const long index = device.takeConnection();
    const long opened = index > 0 ? device.openPort(index) : index;
    AccessResult result;
    if (opened != ZQ_OK) {
        stage = "connect";
        result = describeResult(opened, 0);
        result.reason = connectFailure(terminal, opened);
    } else {
        stage = "read";
        device::DeviceRecord record;
        // A failed record read does not stop the package read: the identity stays as it was and a
        // backup is still taken.
        if (identity != nullptr &&
            device.readDeviceInfo(index, record, nullptr, nullptr) == ZQ_OK) {
            *identity = identityOf(record);
        }
        package.assign(proto::wavepkg::kMaxPackage, 0);
        unsigned long count = 0;
        uint16_t status = 0;
        // The buffer has room for the largest package. Afterwards it is cut to the count that
        // came, or to nothing on failure, so the caller gets neither trailing zeros nor part of a
        // package.
        const long read = device.readPackage(index, package.data(), proto::wavepkg::kMaxPackage,
                                             &count, &status, timeoutMs);
        package.resize(read == ZQ_OK ? count : 0);
        result = describeResult(read, status);
        if (read == ZQ_ERR_READ_BOUND) result.reason += " (" + readPaceText(terminal) + ")";
    }
    if (index > 0) device.disconnect(index);
    return result;
}

ReadOutcome readTerminal(const TerminalAddress& terminal, unsigned timeoutMs,
                         const std::string& folder, unsigned busyWaitMs, ReadInto into) {
    ReadOutcome outcome;
    TerminalReport& report = outcome.report;
    report = TerminalReport::of(terminal);
    std::string error;
    // A save that a kill stopped is set right even when this read fails.
    if (!repairFolder(folder, error)) {
        report.fail("save", error);
        return outcome;
    }
    // Started after the repair and stopped before the save, so the seconds cover the reading and
    // the waits for a busy terminal.
    const Clock::time_point start = Clock::now();
    std::vector<uint8_t> package;
    std::string stage;
    AccessResult result;
    TerminalIdentity identity;
    retryWhileBusy(busyWaitMs, [&]() {
        result = readCommittedPackage(*deviceFor(terminal), terminal, timeoutMs, package, stage,
                                      into == ReadInto::Backups ? &identity : nullptr);
        // Both conditions are needed: a refusal for another reason, or a failed link, ends the
        // tries at once.
        return result.result == ZQ_ERR_REFUSED && isBusyStatus(result.status);
    });
    report.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!result.ok()) {
        report.fail(stage, result.reason);
        return outcome;
    }
    report.bytes = package.size();
    // Handed out before the save, so the caller has the package even when the folder cannot be
    // written.
    outcome.package = package;
    const bool saved = into == ReadInto::Backups
                           ? saveBackup(package, folder, identityLines(identity), outcome.saved,
                                        outcome.generation, error)
                           : savePackage(package, folder, outcome.saved, error);
    if (!saved) {
        report.fail("save", error);
        return outcome;
    }
    report.done = true;
    report.outcome = "read";
    report.detail = "-> " + folder;
    return outcome;
}

}  // namespace tavctl
