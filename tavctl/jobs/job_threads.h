// Running the jobs of "tavctl write" and "restore", N at a time in file
// order, with Ctrl-C watched: the first press starts no further write and is
// acknowledged on the progress board; the second stops the waiting for the
// jobs under way, which then make only their closing calls.
#pragma once

#include <vector>

#include "progress_board.h"
#include "terminal_address.h"
#include "terminal_report.h"
#include "write_job.h"

namespace tavctl {

// The longest tavctl waits after the second Ctrl-C for the jobs' closing
// calls before it reports; a job still inside a call then is left to end
// with the program, which closes its link.
constexpr unsigned kSecondCtrlCWaitMs = 3000;

// --jobs: how many terminals are worked on at once. Each job costs a thread
// (its stack: 8 MiB of address space on Linux, touched only as it is used;
// 2 MiB reserved on Windows, 512 MiB at the most jobs, well inside a 32-bit
// process), a device object and its link (one socket or serial port), a
// file at a time while it saves a backup, and a package's buffer (up to
// 384 KiB) while it reads one back.
constexpr long kDefaultJobs = 8;
constexpr long kMostJobs = 256;

// One terminal and what goes to it; with restore each may get a package of its own.
struct TerminalJob {
    TerminalAddress terminal;
    WriteJob job;
};

// A job's work: the write (writeTerminal) or, for --dry-run, the probe.
using JobFunction = TerminalReport (*)(const TerminalAddress&, const WriteJob&, ProgressBoard&,
                                       size_t);

// Runs `function` for each job, `parallel` at a time; one report per
// terminal, in the order given. Jobs not started at Ctrl-C are reported so.
std::vector<TerminalReport> runJobs(const std::vector<TerminalJob>& jobs, size_t parallel,
                                    JobFunction function);

}  // namespace tavctl
