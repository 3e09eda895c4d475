// --only-failed REPORT of "write" and "restore": an earlier run's JSON
// report (its --report FILE.json, or its --json output) picks, of the
// terminals given now, those it does not show committed. Terminals are
// matched by name, as in the terminals file (a terminal given by --terminal
// is named after its address), so a terminal that was replaced and got a
// new address is still found. A terminal given now that the report does not
// hold is an error, as the report is then of another site; a terminal of
// the report that is not given now is left out.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "terminal_address.h"
#include "terminal_report.h"

namespace tavctl {

// What a retry takes over from REPORT: each retried terminal's undo
// generation (by folderKey of its name), so that the retry's report still
// names the backup taken before the terminal's first write of the rollout;
// and REPORT's other terminals as it had them, so that the retry's report
// holds the whole site and the next --only-failed can read it.
struct EarlierRun {
    std::map<std::string, int> undoGenerations;
    std::vector<TerminalReport> carried;
};

// With `reportPath` "" (no --only-failed), does nothing. Else keeps in
// `terminals` those that the report does not show committed (and, with --verify, verified); a
// terminal committed but not verified is written again, its backup added as
// a new generation. REPORT's run must have been a `command` run that wrote
// (not a dry run). False with a one-line `error` when REPORT cannot be read
// or used.
bool keepOnlyFailed(const std::string& reportPath, const std::string& command,
                    std::vector<TerminalAddress>& terminals, std::string& error,
                    EarlierRun* earlierRun = nullptr);

// What the run says when --only-failed left no terminal.
std::string nothingLeftLine(const std::string& reportPath);

}  // namespace tavctl
