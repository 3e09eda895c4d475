// One terminal's part of "tavctl status": the terminal is opened, its
// device record read, and asked which package it holds (its identity, one
// round trip, or from a terminal before the identity read its package read
// whole within the read's bound); the link is then closed and nothing on
// the terminal changes. Given the package wanted, the report says whether
// the terminal holds it and what a write of it would send.
#pragma once

#include "progress_board.h"
#include "terminal_address.h"
#include "terminal_report.h"
#include "write_job.h"

namespace tavctl {

// Done (the terminal was reached and said what it holds) with its facts
// and, against `job.package` when it is not empty, the plan; or the stage
// at which it failed ("open", "read") and why, as write names it.
// Takes the same arguments as writeTerminal.
TerminalReport statusOfTerminal(const TerminalAddress& terminal, const WriteJob& job,
                                ProgressBoard& board, size_t line);

// The report's outcome words: "up to date"; "differs: FP Error, Card Error;
// a write sends 12.3 kB, about 1.1 s on its line"; "holds no package; a
// write sends ..."; without a package wanted "holds 6 prompts, ..." or
// "holds no package".
std::string statusWords(const TerminalFacts& facts, double writeSeconds);

}  // namespace tavctl
