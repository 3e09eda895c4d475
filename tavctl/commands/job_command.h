// What "write", "restore" and "status" share on the command line: the
// terminals, --jobs, --busy-wait and --timeout, the report at the end, and
// for the two that write, the rollout's options. The jobs themselves run
// in job_threads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "command.h"
#include "job_threads.h"
#include "report_file.h"
#include "terminal_address.h"
#include "terminal_options.h"
#include "terminal_report.h"

namespace tavctl {

// The settings these commands share.
struct JobLine {
    std::vector<std::string> terminal;  // each --terminal, in order
    std::string terminalsFile;          // --terminals FILE
    unsigned busyWaitMs = kDefaultBusyWaitMs;
    unsigned timeoutMs = 0;  // 0: the dialog's waits
    long jobs = kDefaultJobs;
    bool json = false;
    std::string report;   // --report FILE
    std::string keyFile;  // --key-file FILE
    std::vector<std::string> operands;
};

// What write and restore add: how the rollout runs.
struct RolloutLine : JobLine {
    bool play = false;
    options::FlagChoice verify;  // --verify[=full]
    bool dryRun = false;
    std::string onlyFailed;  // --only-failed REPORT
};

// The terminals (--terminal or --terminals) and the job pool's options.
template <typename Settings>
std::vector<options::Option<Settings>> terminalsOptions() {
    return {options::texts<Settings>("--terminal", &Settings::terminal),
            options::text<Settings>("--terminals", &Settings::terminalsFile),
            busyWaitOption<Settings>(&Settings::busyWaitMs),
            timeoutOption<Settings>(&Settings::timeoutMs), jobsOption<Settings>(&Settings::jobs)};
}

// A rollout's options (write and restore), then the command's `own`.
template <typename Settings>
std::vector<options::Option<Settings>> rolloutOptions(
    std::initializer_list<options::Option<Settings>> own) {
    std::vector<options::Option<Settings>> table = terminalsOptions<Settings>();
    table.insert(table.end(),
                 {options::flag<Settings>("--play", &Settings::play),
                  options::flagOrChoice<Settings>("--verify", "full", &Settings::verify),
                  options::flag<Settings>("--dry-run", &Settings::dryRun),
                  options::flag<Settings>("--json", &Settings::json),
                  options::text<Settings>("--report", &Settings::report),
                  options::text<Settings>("--only-failed", &Settings::onlyFailed),
                  options::text<Settings>("--key-file", &Settings::keyFile)});
    table.insert(table.end(), own);
    return table;
}

// The terminals, each holding the site's key, --jobs, --busy-wait, --timeout
// and --verify[=full], checked.
struct JobOptions {
    std::vector<TerminalAddress> terminals;
    long jobs = 0;
    unsigned busyWaitMs = 0;
    unsigned timeoutMs = 0;  // 0: the dialog's waits
    bool verify = false;
    bool verifyWhole = false;  // --verify=full: the package read back whole
};
bool readJobOptions(const JobLine& line, JobOptions& options, std::string& error);
bool readRolloutOptions(const RolloutLine& line, JobOptions& options, std::string& error);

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

// With --report FILE, saves the record in FILE's form and returns `status`;
// a report that cannot be saved is said on `err` and makes the status 1.
int saveRunReport(const JobLine& line, const RunRecord& record,
                  const std::vector<TerminalReport>& reports, int status, CommandOutput& output);

}  // namespace tavctl
