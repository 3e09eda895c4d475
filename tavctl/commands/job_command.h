// What "write" and "restore" share on the command line: the terminals,
// --jobs and --busy-wait, and the report at the end. The jobs themselves run
// in job_threads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commands.h"
#include "job_threads.h"
#include "terminal_address.h"
#include "terminal_report.h"

namespace tavctl {

// The terminals of --terminal (repeatable) or of --terminals FILE, --jobs,
// --busy-wait, --timeout and --verify[=full].
struct JobOptions {
    std::vector<TerminalAddress> terminals;
    long jobs = 0;
    unsigned busyWaitMs = 0;
    unsigned timeoutMs = 0;  // 0: the dialog's waits
    bool verify = false;
    bool verifyWhole = false;  // --verify=full: the package read back whole
};
bool readJobOptions(const ParsedArguments& arguments, JobOptions& options, std::string& error);

// How the reports are summed up.
struct RunSummary {
    const char* command;                  // "write", "restore", "status"
    bool dryRun;                          // the terminals were probed, nothing was written
    const std::vector<uint8_t>* package;  // the one package of every terminal, or null
    const RunCount* count = nullptr;      // a count of its own (status); null: a write's
};

// Writes the reports as text or, with --json, one JSON document; returns the
// exit status: kExitOk when every terminal committed (or, in a dry run, would
// take the write; for status, was reached), else kExitFlagged.
int reportJobs(const std::vector<TerminalReport>& reports, const RunSummary& summary, bool json,
               CommandOutput& output);

}  // namespace tavctl
