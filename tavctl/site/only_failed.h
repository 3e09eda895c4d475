// --only-failed REPORT of "write" and "restore": an earlier run's JSON
// report (its --report FILE.json, or its --json output) picks, of the
// terminals given now, those it does not show committed. Terminals are
// matched by name, as in the terminals file (a terminal given by --terminal
// is named after its address), so a terminal that was replaced and got a
// new address is still found. A terminal given now that the report does not
// hold is an error, as the report is then of another site; a terminal of
// the report that is not given now is left out.
#pragma once

#include <string>
#include <vector>

#include "command_line.h"
#include "terminal_address.h"

namespace tavctl {

// The largest report read: far above the report of the most terminals a
// terminals file holds.
constexpr size_t kLargestReport = 16u << 20;

// Without --only-failed, does nothing. With it, keeps in `terminals` those
// not committed in REPORT, whose run must have been a `command` run that
// wrote (not a dry run). False with a one-line `error` when REPORT cannot be
// read or used.
bool keepOnlyFailed(const ParsedArguments& arguments, const std::string& command,
                    std::vector<TerminalAddress>& terminals, std::string& error);

// What the run says when --only-failed left no terminal.
std::string nothingLeftLine(const ParsedArguments& arguments);

}  // namespace tavctl
