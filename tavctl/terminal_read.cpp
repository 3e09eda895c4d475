/*
 * Fetches a terminal's package and saves it in a folder, with the result told in a report. The
 * folder is repaired first, then the package is read over a device that lives only for that read,
 * then saved. Whichever step fails first names the stage in the report, "save", "connect" or
 * "read", and ends the run.
 */
#include "terminal_read.h"

#include <chrono>

#include "folder_swap.h"
#include "terminal_access.h"
#include "wave_package.h"
#include "zq_result.h"

namespace tavctl {
namespace {

using Clock = std::chrono::steady_clock;

// The package as the terminal holds it; the stage that failed in `stage`.
AccessResult readPackage(const TerminalAddress& terminal, unsigned timeoutMs,
                         std::vector<uint8_t>& package, std::string& stage) {
    const std::unique_ptr<device::TerminalDevice> device = deviceFor(terminal);
    const long index = device->takeConnection();
    // The port is opened only on a positive index; otherwise the index itself is carried on as the
    // result code.
    const long opened = index > 0 ? device->openPort(index) : index;
    AccessResult result;
    if (opened != ZQ_OK) {
        stage = "connect";
        result = describeResult(opened, 0);
        // The general text is replaced by one that can name the terminal, while the result code is
        // kept.
        result.reason = connectFailure(terminal, opened);
    } else {
        stage = "read";
        package.assign(wavepkg::kMaxPackage, 0);
        unsigned long count = 0;
        uint16_t status = 0;
        // The count is used only after ZQ_OK; on any other result the package is emptied.
        const long read = device->readPackage(index, package.data(), wavepkg::kMaxPackage, &count,
                                              &status, timeoutMs);
        package.resize(read == ZQ_OK ? count : 0);
        result = describeResult(read, status);
    }
    // Depends on the index alone, so a connection taken is given back also when the port did not
    // open or the read failed.
    if (index > 0) device->disconnect(index);
    return result;
}

}  // namespace

ReadOutcome readTerminal(const TerminalAddress& terminal, unsigned timeoutMs,
                         const std::string& folder) {
    ReadOutcome outcome;
    TerminalReport& report = outcome.report;
    report = TerminalReport::of(terminal);
    std::string error;
    // A save that a kill stopped is set right even when this read fails.
    if (!repairFolder(folder, error)) {
        report.fail("save", error);
        return outcome;
    }
    const Clock::time_point start = Clock::now();
    std::vector<uint8_t> package;
    std::string stage;
    const AccessResult result = readPackage(terminal, timeoutMs, package, stage);
    // Covers connecting, reading and disconnecting, but not the repair or the save, and is set for
    // failed reads too.
    report.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!result.ok()) {
        report.fail(stage, result.reason);
        return outcome;
    }
    // Set before the save, so a report that fails at "save" still says how much was read.
    report.bytes = package.size();
    if (!savePackage(package, folder, outcome.saved, error)) {
        report.fail("save", error);
        return outcome;
    }
    report.done = true;
    report.outcome = "read";
    report.detail = "-> " + folder;
    return outcome;
}

}  // namespace tavctl
