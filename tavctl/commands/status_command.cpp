// tavctl status: which package each terminal holds, asked of each in one
// round trip, N at a time, and nothing changed on any. Given the package
// wanted (six prompts, a package.bin, or each terminal's backup), whether
// it holds that one and what a write of it would send; without, the site
// at a glance.
#include "backup_package.h"
#include "command.h"
#include "job_command.h"
#include "package_files.h"
#include "path_package.h"
#include "prompt_check.h"
#include "report_file.h"
#include "status_count.h"
#include "terminal_status.h"

namespace tavctl {
namespace {

// Settings of one run, on top of what JobLine brings. An empty string stands for an option not
// given, and checkSources lets at most one of package, from and the operands be filled;
// wantedPackages relies on that and takes the first it finds.
struct StatusSettings : JobLine {
    std::string package;  // --package FILE
    std::string from;     // --from ROOT
    // operands: the six prompts of the package wanted, or none
};

// The %...% words are filled in by terminalCommandHelp when the command is made; a placeholder it
// does not know would reach the user as typed. The %KEY-FILE% line must keep its own line break. A
// closing bracket directly followed by a double quote would end the literal early.
const char kStatusHelp[] =
    R"(Usage: tavctl status (--terminal TERMINAL... | --terminals FILE)
                     [PROMPT x6 | --package FILE | --from ROOT] [--jobs N]
                     [--busy-wait MS] [--timeout MS] [--json] [--report FILE]
                     [--key-file FILE]

Asks every terminal which package it holds, and changes nothing on any. A
terminal names its package's length, CRC-32, header and each prompt's
SHA-256 in one round trip (a terminal from before that question has its
package read back whole, within the bound "tavctl read --help" states, and
its line says so), so fifty terminals over TCP take seconds where reading
their packages back takes minutes.

Given the package wanted, each terminal's line says whether it holds it:
  up to date        it holds that package byte for byte
  differs: FP Error, Card Error; a write sends 12.3 kB, about 1.1 s on its line
                    the prompts that differ (sent, or taken away) and what
                    "tavctl write" would send it: only the prompts it lacks,
                    compressed where it takes that, and about how long that
                    takes on its line (a serial line at its baud rate; over
                    TCP the round trips alone)
  holds no package; a write sends ...
The package wanted is the six prompts, built as "tavctl write" builds them
(give them in slot order: Pass Error, FP Error, Verify OK, Reverify, Card
Error, Bell); or --package FILE, a package.bin as "tavctl read" saves it;
or --from ROOT with --terminals FILE, each terminal's backup ROOT/NAME/
as "tavctl restore --from ROOT" takes it. Without one, the lines say what
each holds ("holds A: 6 prompts, 139138 bytes, CRC-32 1a2b3c4d") and the
summary the site at a glance: "45 terminals hold A (...), 4 hold B (...),
1 holds no package; 50 of 50 terminals reached".

Each line also says the terminal's hardware and wave support. A terminal
that cannot be asked fails as "tavctl write" says it: at open, not
reachable ("cannot connect to 10.0.0.21:7420"), busy with another client
(asked again for --busy-wait), refused, or needing a key; at read, when it
refuses to say what it holds.

TERMINAL and FILE are as for "tavctl write".

Options:
  --terminal TERMINAL  a terminal to ask (repeatable)
  --terminals FILE     the terminals of FILE, in its order
  --package FILE       the package wanted: a package.bin
  --from ROOT          the package wanted of each terminal: its backup in
                       ROOT/NAME/
  --jobs N             terminals asked at the same time, %jobs.least% to %jobs.most% (default %jobs.default%)
  --busy-wait MS       how long a terminal busy with another client is asked
                       again, %busy-wait.least% to %busy-wait.most% ms (default %busy-wait.default%)
  --timeout MS         the longest wait for each answer of a terminal, %timeout.least% to
                       %timeout.most% ms (default %read-timeout.default%)
  --json               the report as one JSON document on standard output:
                       per terminal its hardware, the package it holds (each
                       prompt's SHA-256) and the plan of a write
  --report FILE        also save the run's record in FILE, as "tavctl write"
                       does (JSON when FILE ends in ".json")
%KEY-FILE%

While it runs, standard error shows the board of "tavctl write".

Exit status: 0 when every terminal was reached and, given the package
wanted, holds it; 1 when any was not reached or holds another; 2 on a usage
error.
)";

// Where the wanted package comes from: at most one of the three.
bool checkSources(const StatusSettings& settings, std::string& error) {
    // The prompts count as one source however many there are, so six prompts with --package give 2
    // and are refused, while --package alone gives 1. A sum of 0 passes: no package is wanted and
    // the run only tells what each terminal holds.
    const size_t given = (settings.operands.empty() ? 0 : 1) + (settings.package.empty() ? 0 : 1) +
                         (settings.from.empty() ? 0 : 1);
    if (given > 1) {
        error = "give the package wanted once: six prompts, --package FILE or --from ROOT";
        return false;
    }
    // The builder takes the prompts by position, so a short or long list is stopped here, where it
    // can still be said as a usage error.
    if (!settings.operands.empty() && settings.operands.size() != proto::wavepkg::kSlotCount) {
        error = "give the six prompts in slot order, or none";
        return false;
    }
    if (!settings.from.empty() && settings.terminalsFile.empty()) {
        error = "--from ROOT goes with --terminals FILE";
        return false;
    }
    return true;
}

// The package built from the six prompts, as write builds it; a prompt the
// dialog refuses has no package.
bool buildWanted(const std::vector<std::string>& prompts, std::vector<uint8_t>& package,
                 RunRecord& record, std::string& error) {
    // Stops at the first prompt refused, so the message names one file even when several are bad.
    // Only a check that is not accepted counts: the flags of an accepted prompt are passed over
    // here, and its package is compared like another. The test on flags keeps flags[0] from
    // reading an empty list.
    for (const std::string& prompt : prompts) {
        const PromptCheck check = checkPrompt(prompt);
        if (!check.accepted) {
            error = prompt + " " + (check.flags.empty() ? "is refused" : check.flags[0].message);
            return false;
        }
        record.prompts.push_back(recordOfFile(prompt));
    }
    package = wavebuild::buildPackageFromPaths(prompts).bytes;
    // The package was built in memory, so it is recorded with an empty path.
    record.package = recordOf("", package);
    return true;
}

// One package for every terminal, or with --from each terminal's own: every
// one read and checked before any terminal is asked.
bool wantedPackages(const StatusSettings& settings, const JobOptions& options,
                    std::vector<std::vector<uint8_t>>& packages, RunRecord& record,
                    std::string& error) {
    // Fills one entry per terminal in the order of options.terminals, since runStatus later pairs
    // packages[i] with terminals[i]. The first backup that cannot be found or loaded ends the
    // whole run. backupOf has to succeed first, because it sets the folder that loadPackage reads.
    if (!settings.from.empty()) {
        for (const TerminalAddress& terminal : options.terminals) {
            std::string folder;
            packages.emplace_back();
            if (!backupOf(settings.from + "/" + terminal.name, -1, folder, error) ||
                !loadPackage(folder, packages.back(), error)) {
                return false;
            }
            record.packages.push_back(recordOf(folder + "/" + kPackageFileName, packages.back()));
        }
        return true;
    }
    // One entry is added even when no package is wanted. It then stays empty, which is how
    // runStatus tells a plain look at the site from a comparison.
    packages.emplace_back();
    if (!settings.package.empty()) {
        const std::string& path = settings.package;
        if (!loadPackageFile(path, packages.back(), error)) return false;
        record.package = recordOf(path, packages.back());
        return true;
    }
    return settings.operands.empty() ||
           buildWanted(settings.operands, packages.back(), record, error);
}

int runStatus(const StatusSettings& settings, CommandOutput& output) {
    JobOptions options;
    std::string error;
    // The checks run left to right and stop at the first failure, so error holds the reason of the
    // one that failed.
    if (!readJobOptions(settings, options, error) || !checkSources(settings, error)) {
        return usageError(output, "status: " + error);
    }
    RunRecord record = beginRunRecord("status", false, settings.terminalsFile, "");
    std::vector<std::vector<uint8_t>> packages;
    if (!wantedPackages(settings, options, packages, record, error)) {
        return usageError(output, "status: " + error + "; no terminal was asked");
    }
    // front() needs at least one entry: the shared case adds one, and --from adds one per
    // terminal. With --from a failed load has already ended the run, so looking at the first entry
    // is enough to tell the mode.
    const bool wanted = !packages.front().empty();
    std::vector<TerminalJob> jobs;
    for (size_t i = 0; i < options.terminals.size(); ++i) {
        WriteJob job{};
        // Jobs keep a pointer into packages, so the vector must not grow or go away until runJobs
        // is done. With --package its size is 1 and each job points to entry 0; with --from and
        // three terminals, the job at i = 2 points to packages[2].
        job.package = &packages[packages.size() == 1 ? 0 : i];
        job.busyWaitMs = options.busyWaitMs;
        job.timeoutMs = options.timeoutMs;
        job.movesPackage = false;
        jobs.push_back({options.terminals[i], job});
    }
    // The reports come back once the jobs are done, and the rest of the function works on them
    // alone. runWrite uses the same runner with another function per terminal, so what sets a
    // status run apart is statusOfTerminal and the job's fields.
    std::vector<TerminalReport> reports =
        runJobs(jobs, static_cast<size_t>(options.jobs), &statusOfTerminal);
    // Changes the reports in place, so it has to come before the count and the printed lines that
    // are made from them. With a package wanted the lines compare against that one and need no
    // such names.
    if (!wanted) nameSitePackages(reports);
    record.count = statusCount(reports, wanted);
    // The shared package is passed only when there is exactly one; with --from and several
    // terminals no single package speaks for the run, so the pointer is null. The count is passed
    // by address and lives in record, which outlasts the call.
    reportJobs(
        reports,
        {"status", false, wanted && packages.size() == 1 ? &packages[0] : nullptr, &*record.count},
        settings.json, output);
    // Every terminal reached and, given a package, holding it.
    bool allWell = true;
    // Once false, allWell stays false. A terminal not reached fails the run in both modes; one
    // that holds another package fails it only when a package was wanted. So 49 terminals up to
    // date and one that differs end with kExitFlagged.
    for (const TerminalReport& report : reports) {
        allWell = allWell && report.done && (!wanted || isUpToDate(report));
    }
    return saveRunReport(settings, record, reports, allWell ? kExitOk : kExitFlagged, output);
}

}  // namespace

// Starts from the option table shared by the commands that take terminals and adds the five
// options named here. A new field of StatusSettings stays at its initial value until it is bound
// in this table.
Command statusCommand() {
    using S = StatusSettings;
    std::vector<options::Option<S>> table = terminalsOptions<S>();
    table.insert(table.end(),
                 {options::text<S>("--package", &S::package), options::text<S>("--from", &S::from),
                  options::flag<S>("--json", &S::json), options::text<S>("--report", &S::report),
                  options::text<S>("--key-file", &S::keyFile)});
    return makeCommand<S>(
        "status", "tell which package each terminal holds, and whether it is the one wanted",
        terminalCommandHelp(kStatusHelp), std::move(table), &runStatus);
}

}  // namespace tavctl
