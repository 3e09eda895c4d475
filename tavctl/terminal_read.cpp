#include "terminal_read.h"

#include <chrono>

namespace tavctl {

using Clock = std::chrono::steady_clock;

ReadOutcome readTerminal(const TerminalAddress& terminal, unsigned timeoutMs,
                         const std::string& folder) {
    ReadOutcome outcome;
    TerminalReport& report = outcome.report;
    report = TerminalReport::of(terminal);
    const Clock::time_point start = Clock::now();
    AccessResult result;
    std::vector<uint8_t> package;
    {
        const std::unique_ptr<TerminalAccess> access = openTerminal(terminal, timeoutMs, result);
        if (!access) {
            report.fail("connect", result.reason);
            return outcome;
        }
        result = access->readPackage(package);
    }
    report.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!result.ok()) {
        report.fail("read", result.reason);
        return outcome;
    }
    report.bytes = package.size();
    std::string error;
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
