// A question put to one terminal by the commands that change nothing (the
// dry run's probe, status): asked again while the terminal is busy, for as
// long as a write would ask it, timed, and shown on the terminal's line of
// the board while it is asked and once it is answered.
#pragma once

#include <cstddef>
#include <functional>

#include "progress_board.h"
#include "terminal_report.h"

namespace tavctl {

// One asking; sets `busy` when the terminal was busy with another client.
using AskOnce = std::function<TerminalReport(bool& busy)>;

TerminalReport askTerminal(const char* boardWords, unsigned busyWaitMs, ProgressBoard& board,
                           size_t line, const AskOnce& askOnce);

}  // namespace tavctl
