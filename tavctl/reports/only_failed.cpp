/*
 * Narrows a run to the terminals an earlier report shows as not committed. Each given terminal is
 * looked up in that report and kept or dropped; for a caller that passes an EarlierRun, the undo
 * generations of the kept ones and the results of the others are collected as well.
 */
#include "only_failed.h"

#include "earlier_report.h"
#include "terminal_name.h"

namespace tavctl {
namespace {

// REPORT's terminals that are not retried, as it had them.
void carryOthers(const JsonValue& report, const std::string& path,
                 const std::vector<TerminalAddress>& retried,
                 std::vector<TerminalReport>& carried) {
    for (const JsonValue& terminal : report.member("terminals")->items) {
        TerminalReport earlier = carriedReport(terminal, path);
        bool isRetried = false;
        for (const TerminalAddress& again : retried) {
            // Compared by the same key as the lookup, so a retried terminal spelled differently is
            // not also carried.
            isRetried = isRetried || folderKey(again.name) == folderKey(earlier.name);
        }
        // This includes terminals of the report that were not given to this run, even failed ones.
        if (!isRetried && !earlier.name.empty()) carried.push_back(earlier);
    }
}

}  // namespace

bool keepOnlyFailed(const std::string& path, const std::string& command,
                    std::vector<TerminalAddress>& terminals, std::string& error,
                    EarlierRun* earlierRun) {
    if (path.empty()) return true;
    JsonValue report;
    if (!loadEarlierReport(path, command, report, error)) {
        error = "--only-failed: " + error;
        return false;
    }
    std::vector<TerminalAddress> failed;
    for (const TerminalAddress& terminal : terminals) {
        const JsonValue* earlier = reportedTerminal(report, path, terminal.name, error);
        // One unknown terminal refuses the whole run, and the caller's list is still unchanged
        // then.
        if (earlier == nullptr) {
            error = "--only-failed: " + error;
            return false;
        }
        if (reportedOk(*earlier)) continue;
        failed.push_back(terminal);
        const int generation = reportedUndoGeneration(*earlier);
        // Generation 0 is valid; only the -1 for "none" is left out.
        if (earlierRun != nullptr && generation >= 0) {
            earlierRun->undoGenerations[folderKey(terminal.name)] = generation;
        }
    }
    // Replaced only after every lookup succeeded. The list may end up empty, which still returns
    // true.
    terminals = failed;
    if (earlierRun != nullptr) carryOthers(report, path, failed, earlierRun->carried);
    return true;
}

std::string nothingLeftLine(const std::string& reportPath) {
    return "every terminal given committed in " + reportPath + "; nothing to write\n";
}

}  // namespace tavctl
