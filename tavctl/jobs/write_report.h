// A write's outcome as tavctl reports it: the write sequence's stage and
// cause turned into a terminal's report ("committed", or the stage that
// failed and why).
#pragma once

#include "terminal_address.h"
#include "terminal_report.h"
#include "write_plan.h"
#include "write_sequence.h"

namespace tavctl {

// "open", "link-state", "information", "hardware-check", "data-check",
// "write", "write-end" or "play".
const char* writeStageName(transfer::WriteStage stage);

// Why a run on `terminal` ended where it did, for the operator, in the
// words "read" uses for the same failure, and what the dialog shows then;
// a link that broke during the package write says after how many of its
// bytes, `bytesSent`.
std::string writeFailureReason(const transfer::WriteOutcome& outcome,
                               const TerminalAddress& terminal, uint64_t bytesSent = 0);

// Fills `report` from a finished run; `bytesSent` is what had gone over the
// line when the run ended, all of `plan`'s line bytes once it committed, or
// without a plan the whole package, `packageBytes`. A run that committed
// counts as committed also when the play after it failed: the terminal
// holds the new package; the report says why it did not play. A terminal
// that held the package byte for byte before (`plan`) is "unchanged".
void reportWrite(const transfer::WriteOutcome& outcome, const TerminalAddress& terminal,
                 uint64_t packageBytes, uint64_t bytesSent, const WritePlan* plan,
                 TerminalReport& report);

}  // namespace tavctl
