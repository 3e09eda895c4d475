// One terminal's part of a dry run: everything a write does short of
// writing. The terminal is opened, asked whether it is busy and for its
// information record, and judged by the write sequence's own check; the
// link is then closed and nothing on the terminal changes.
#pragma once

#include "progress_board.h"
#include "terminal_address.h"
#include "terminal_report.h"
#include "write_job.h"

namespace tavctl {

// "ready" with the terminal's hardware, or the stage at which the write
// would fail ("open", "information", "hardware-check", "data-check",
// "backup") and why. Takes the same arguments as writeTerminal.
TerminalReport probeTerminal(const TerminalAddress& terminal, const WriteJob& job,
                             ProgressBoard& board, size_t line);

}  // namespace tavctl
