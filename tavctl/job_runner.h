// What "write" and "restore" share: the terminals and --jobs of the command
// line, the run of one job per terminal N at a time under Ctrl-C's guard
// with the progress board on standard error, and the report at the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commands.h"
#include "progress_board.h"
#include "terminal_address.h"
#include "terminal_report.h"
#include "write_job.h"

namespace tavctl {

// The terminals of --terminal (repeatable) or of --terminals FILE, and --jobs.
struct JobOptions {
    std::vector<TerminalAddress> terminals;
    long jobs = 0;
};
bool readJobOptions(const ParsedArguments& arguments, JobOptions& options, std::string& error);

// One terminal and what goes to it; with restore each may get a package of its own.
struct TerminalJob {
    TerminalAddress terminal;
    WriteJob job;
};

// A job's work: the write (writeTerminal) or, for --dry-run, the probe.
using JobFunction = TerminalReport (*)(const TerminalAddress&, const WriteJob&, ProgressBoard&,
                                       size_t);

// Runs `function` for each job, `parallel` at a time, in order. After Ctrl-C
// no further job starts; the jobs running go on to their closing calls, and
// those not started are reported so.
std::vector<TerminalReport> runJobs(const std::vector<TerminalJob>& jobs, long parallel,
                                    JobFunction function);

// How the reports are summed up.
struct RunSummary {
    const char* command;                  // "write", "restore"
    bool dryRun;                          // the terminals were probed, nothing was written
    const std::vector<uint8_t>* package;  // the one package of every terminal, or null
};

// Writes the reports as text or, with --json, one JSON document; returns the
// exit status: kExitOk when every terminal committed (or, in a dry run, would
// take the write), else kExitFlagged.
int reportJobs(const std::vector<TerminalReport>& reports, const RunSummary& summary, bool json,
               CommandOutput& output);

}  // namespace tavctl
