// Running the write jobs of "tavctl write", N at a time in file order, with
// Ctrl-C watched: the first press starts no further write and is
// acknowledged on the progress board; the second stops the waiting for the
// jobs under way, which then make only their closing calls.
#pragma once

#include <vector>

#include "terminal_address.h"
#include "terminal_report.h"
#include "write_job.h"

namespace tavctl {

// The longest tavctl waits after the second Ctrl-C for the jobs' closing
// calls before it reports; a job still inside a call then is left to end
// with the program, which closes its link.
constexpr unsigned kSecondCtrlCWaitMs = 3000;

// One report per terminal, in the order given.
std::vector<TerminalReport> runWriteJobs(const std::vector<TerminalAddress>& terminals,
                                         const WriteJob& job, size_t jobs);

}  // namespace tavctl
