/*
 * Runs one job per terminal on a small pool of threads and reports the outcome. readJobOptions
 * supplies the terminals and the thread count, runJobs sets up the interrupt guard and progress
 * board around runUnderGuard, and reportJobs prints the results. Workers share an atomic counter
 * that hands out job indexes, and each writes only the report at its own index. Reports therefore
 * stay in job order, whichever job ends first.
 */
#include "job_runner.h"

#include <atomic>
#include <thread>

#include "interrupt_guard.h"
#include "json_writer.h"
#include "terminal_name.h"
#include "terminals_file.h"

namespace tavctl {
namespace {

constexpr long kDefaultJobs = 8;
constexpr long kMostJobs = 64;

bool parseJobs(const std::string& text, long& jobs) {
    try {
        size_t used = 0;
        jobs = std::stol(text, &used);
        // stol stops at the first character that is no digit, so "8x" gives 8 with used at 1 of 2
        // and is refused. The caller's jobs is already overwritten by then.
        return used == text.size() && jobs >= 1 && jobs <= kMostJobs;
    } catch (const std::exception&) {
        return false;
    }
}

// The terminals of --terminal (repeatable) or of --terminals FILE.
bool collectTerminals(const ParsedArguments& arguments, std::vector<TerminalAddress>& terminals,
                      std::string& error) {
    // True when both or neither are given; past this check exactly one of the two is there, which
    // at() below relies on.
    if (arguments.has("--terminal") == arguments.has("--terminals")) {
        error = "give --terminal (one or more) or --terminals FILE";
        return false;
    }
    if (arguments.has("--terminals")) {
        return readTerminalsFile(arguments.valueOf("--terminals"), terminals, error);
    }
    for (const std::string& text : arguments.options.at("--terminal")) {
        TerminalAddress terminal;
        if (!parseTerminalAddress(text, terminal, error)) {
            error = "--terminal: " + error;
            return false;
        }
        for (const TerminalAddress& earlier : terminals) {
            // Either match is enough: one folder key under two addresses, or one terminal under
            // two names.
            if (folderKey(earlier.name) == folderKey(terminal.name) ||
                isSameTerminal(earlier, terminal)) {
                error = "--terminal " + text + " is given twice";
                return false;
            }
        }
        terminals.push_back(terminal);
    }
    return true;
}

// The worker threads, `parallel` of them at most, taking jobs in order.
std::vector<TerminalReport> runUnderGuard(const std::vector<TerminalJob>& jobs, long parallel,
                                          JobFunction function, ProgressBoard& board) {
    // Sized before any thread starts and never resized while they run, so workers can store into
    // separate elements without a lock.
    std::vector<TerminalReport> reports(jobs.size());
    std::vector<char> started(reports.size(), 0);  // not vector<bool>: set by several threads
    std::atomic<size_t> next{0};
    const auto work = [&]() {
        InterruptGuard::keepFromThisThread();
        for (;;) {
            // Looked at only between jobs. A worker that has claimed an index always runs that job
            // to its end.
            if (InterruptGuard::interrupted()) return;
            // The atomic increment gives each index to one worker. Near the end several workers
            // may draw indexes past the last job, and each of them then leaves.
            const size_t index = next++;
            if (index >= reports.size()) return;
            started[index] = 1;
            // The index also tells the job its place on the board, whose names runJobs lists in
            // the same order.
            reports[index] = function(jobs[index].terminal, jobs[index].job, board, index);
        }
    };
    std::vector<std::thread> pool;
    // No more threads than jobs: 3 jobs with parallel 8 start 3, and no jobs start none. parallel
    // must be at least 1, or no worker would run and every job would be reported as not started.
    const size_t threads = std::min<size_t>(static_cast<size_t>(parallel), reports.size());
    for (size_t i = 0; i < threads; ++i) pool.emplace_back(work);
    // After the joins the worker's writes are visible here, and the locals that work captured by
    // reference are no longer in use.
    for (std::thread& thread : pool) thread.join();
    // Only an interrupt leaves entries unstarted. They still get a report, so the result has one
    // for each job.
    for (size_t i = 0; i < reports.size(); ++i) {
        if (started[i]) continue;
        reports[i] = TerminalReport::of(jobs[i].terminal);
        reports[i].fail("not started", "interrupted (Ctrl-C); the terminal keeps its package");
    }
    return reports;
}

// What a terminal whose job went well counts as.
const char* doneWord(const RunSummary& summary) { return summary.dryRun ? "ready" : "committed"; }

std::string asJson(const std::vector<TerminalReport>& reports, const RunSummary& summary,
                   size_t done) {
    JsonWriter json;
    json.beginObject().key("command").value(summary.command);
    if (summary.dryRun) json.key("dryRun").value(true);
    if (summary.package) {
        json.key("packageBytes").value(static_cast<uint64_t>(summary.package->size()));
    }
    json.key("terminals").beginArray();
    for (const TerminalReport& report : reports) {
        json.beginObject();
        writeReportMembers(json, report);
        // The detail is left out when empty, so a reader of the JSON must not count on it.
        if (!report.detail.empty()) json.key("detail").value(report.detail);
        json.endObject();
    }
    json.endArray();
    // The member's name changes with the run: "ready" in a dry run, "committed" otherwise.
    json.key(doneWord(summary)).value(static_cast<uint64_t>(done));
    json.key("failed").value(static_cast<uint64_t>(reports.size() - done));
    json.endObject();
    return json.text() + "\n";
}

std::string asText(const std::vector<TerminalReport>& reports, const RunSummary& summary,
                   size_t done) {
    std::string text;
    for (const TerminalReport& report : reports) text += reportLine(report) + "\n";
    return text + std::to_string(done) + " of " + std::to_string(reports.size()) + " terminals " +
           doneWord(summary) + (summary.dryRun ? "; nothing was written\n" : "\n");
}

}  // namespace

bool readJobOptions(const ParsedArguments& arguments, JobOptions& options, std::string& error) {
    options.terminals.clear();
    // The default stands unless --jobs is given, since parseJobs is called only then.
    options.jobs = kDefaultJobs;
    if (!collectTerminals(arguments, options.terminals, error)) return false;
    if (arguments.has("--jobs") && !parseJobs(arguments.valueOf("--jobs"), options.jobs)) {
        error = "bad --jobs \"" + arguments.valueOf("--jobs") + "\" (1 to " +
                std::to_string(kMostJobs) + ")";
        return false;
    }
    return true;
}

std::vector<TerminalReport> runJobs(const std::vector<TerminalJob>& jobs, long parallel,
                                    JobFunction function) {
    std::vector<std::string> names;
    for (const TerminalJob& job : jobs) names.push_back(job.terminal.name);
    // Made before the board and the workers, and destroyed after both, so SIGINT stays a mere flag
    // for the whole run. Its constructor also clears a request left from an earlier run.
    const InterruptGuard guard;
    ProgressBoard board(names, stderr, ProgressBoard::isConsole(stderr));
    return runUnderGuard(jobs, parallel, function, board);
}

int reportJobs(const std::vector<TerminalReport>& reports, const RunSummary& summary, bool json,
               CommandOutput& output) {
    size_t done = 0;
    // Counted once, so the totals and the exit status below cannot disagree.
    for (const TerminalReport& report : reports) done += report.done ? 1 : 0;
    output.out += json ? asJson(reports, summary, done) : asText(reports, summary, done);
    return done == reports.size() ? kExitOk : kExitFlagged;
}

}  // namespace tavctl
