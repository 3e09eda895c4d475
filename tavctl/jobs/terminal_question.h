// A question put to one terminal by the commands that change nothing (the
// dry run's probe, status): over a connection of its own, taken, opened,
// asked and disconnected whatever happened; asked again while the terminal
// is busy, for as long as a write would ask it; timed, and shown on the
// terminal's line of the board while it is asked and once it is answered.
#pragma once

#include <cstddef>
#include <functional>

#include "progress_board.h"
#include "terminal_address.h"
#include "terminal_device.h"
#include "terminal_report.h"
#include "write_job.h"

namespace tavctl {

// What is asked on the open link, into `report`; sets `busy` when the
// terminal was busy with another client.
using AskOpen = std::function<void(device::TerminalDevice& device, long index,
                                   TerminalReport& report, bool& busy)>;

// A link that cannot be opened fails the report at stage "open".
TerminalReport askTerminal(const char* boardWords, const TerminalAddress& terminal,
                           const WriteJob& job, ProgressBoard& board, size_t line,
                           const AskOpen& askOpen);

}  // namespace tavctl
