// An earlier run's JSON report (its --report FILE.json, or its --json
// output), read back for --only-failed and for restore --undo: the run it
// records and each terminal's outcome in it, found by name as the
// terminals file names terminals (as Windows compares folder names).
#pragma once

#include <string>

#include "json_reader.h"
#include "terminal_report.h"

namespace tavctl {

// REPORT read, parsed and checked to be of a `command` run that wrote (not a
// dry run); false with a one-line `error` that begins with the path.
bool loadEarlierReport(const std::string& path, const std::string& command, JsonValue& report,
                       std::string& error);

// The object of REPORT (read from `path`) for the terminal named `name`;
// null, with `error`, when it holds none: then it is of another site.
const JsonValue* reportedTerminal(const JsonValue& report, const std::string& path,
                                  const std::string& name, std::string& error);

// Whether the terminal's object shows it committed and, with --verify,
// verified ("ok"; reports without it: an outcome of "committed...").
bool reportedOk(const JsonValue& terminal);

// The terminal's "undoGeneration", -1 when it has none.
int reportedUndoGeneration(const JsonValue& terminal);

// The terminal's object as a report of this run carries it: its outcome as
// REPORT at `path` had it, marked as from there (or from where REPORT had
// it from).
TerminalReport carriedReport(const JsonValue& terminal, const std::string& path);

}  // namespace tavctl
