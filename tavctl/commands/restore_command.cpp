// tavctl restore: a folder saved by "read" or "write --backup" goes back to
// its terminal byte for byte. Its package.bin, checked to be a well-formed
// package, is sent by the dialog's write sequence as "write" sends its own,
// so a terminal that held fewer than six prompts gets exactly those back.

#include "backup_generations.h"
#include "backup_package.h"
#include "command.h"
#include "earlier_report.h"
#include "job_command.h"
#include "only_failed.h"
#include "package_files.h"
#include "report_file.h"
#include "sha256.h"
#include "terminal_identity.h"
#include "terminal_probe.h"
#include "wave_package.h"

namespace tavctl {
namespace {

struct RestoreSettings : RolloutLine {
    std::string from;  // --from ROOT
    std::string undo;  // --undo REPORT
    bool anyTerminal = false;
    long generation = -1;  // --generation G; -1: the latest
    // operands: DIR with --terminal, none with --from
};

constexpr options::Bound kGenerationBound{0, 999999999};

const char kRestoreHelp[] =
    R"(Usage: tavctl restore (--terminal TERMINAL... DIR | --terminals FILE --from ROOT
                       [--generation G | --undo REPORT])
                      [--play] [--jobs N] [--busy-wait MS] [--timeout MS]
                      [--verify[=full]] [--dry-run] [--json] [--report FILE]
                      [--only-failed REPORT] [--any-terminal] [--key-file FILE]

Writes a folder saved by "tavctl read" or "tavctl write --backup" back to
its terminal: the folder's package.bin, byte for byte, whatever number of
prompts it holds. With --terminal every terminal named gets DIR/package.bin;
with --terminals FILE each terminal gets ROOT/NAME/package.bin, NAME being
its name in FILE: the latest backup, ROOT/NAME/, or with --generation G the
generation G of it (ROOT/NAME/ when that is G, else ROOT/NAME@G/). With
--undo REPORT, the report of a "write --backup ROOT", each terminal gets
the backup that REPORT names as taken before that rollout first wrote to
it, so that the rollout is undone even after retries (--only-failed) took
backups of the new prompts; a terminal REPORT shows no backup for was not
written by it and is left out with a line saying so. A backup that a kill
left half swapped is set right before it is read.

A backup keeps in its backup.txt the terminal it was taken of (the serial
number and hardware of its device record) and its package.bin's SHA-256.
A backup is refused for a terminal that states another serial number or
hardware (at stage "identity", before anything is written to it), and a
package.bin that is not the one the backup took is refused before any
terminal is touched; --any-terminal writes them all the same. A folder
saved by "tavctl read", or by a tavctl that kept no identity, is written
as it is.

Every package.bin is read and checked before any terminal is touched. A
missing folder or file, or a file that is not a well-formed package (a
header whose slots and lengths add up to exactly the bytes that follow),
stops the restore with one line on standard error; nothing is written.
The WAV files of the folder are not used. A package has no WAV headers left
to judge: the flags of "tavctl check" that stop a write (format, no-tag,
cut, short) concern a prompt file, and a well-formed package cannot have a
block cut or short, so there is nothing for --force to allow.

The package is written as "tavctl write" writes its own, with the dialog's
checks: a package that holds no prompt at all is refused by each terminal
at data-check.

Options:
  --terminal TERMINAL  a terminal to write DIR to (repeatable)
  --terminals FILE     the terminals of FILE, in its order, each from
                       ROOT/NAME
  --from ROOT          the folder that holds a folder per terminal
  --generation G       with --from: each terminal's backup generation G
  --undo REPORT        with --from: each terminal's backup taken before the
                       rollout of REPORT (a write's JSON report) wrote to it
  --any-terminal       write a backup also into a terminal other than the
                       one it was taken of, or a package.bin other than the
                       one it took
  --play               have each terminal play its prompts once committed
  --jobs N             terminals written at the same time, %jobs.least% to %jobs.most% (default %jobs.default%)
  --busy-wait MS       how long a terminal busy with another client is asked
                       again, as for "tavctl write" (default %busy-wait.default%)
  --timeout MS         each answer's longest wait, as for "tavctl write"
  --verify[=full]      check each package after the commit, as "tavctl write
                       --verify" does
  --dry-run            check the packages and open each terminal as "tavctl
                       write --dry-run" does; nothing is written
  --json               the report as one JSON document on standard output
  --report FILE        save the run's record as "tavctl write" does (JSON,
                       a page for ".html", or text), with each terminal's
                       package.bin, its size and SHA-256 in place of the
                       prompts
  --only-failed REPORT restore only the terminals given that an earlier
                       restore's JSON report does not show committed, as
                       for "tavctl write"
%KEY-FILE%

The progress, the report and Ctrl-C are those of "tavctl write"; a
committed terminal's report line ends "from FOLDER".

Exit status: 0 when every terminal committed (in a dry run: is ready), 1
when any did not, 2 on a usage error (a refused folder included).
)";

// A backup's package.bin is the package its backup.txt names, when it names
// one: a package.bin swapped by hand would go into another terminal.
bool isTheBackupsPackage(const std::string& folder, const std::vector<uint8_t>& package,
                         std::string& error) {
    std::string digest;
    if (!noteValue(backupNote(folder), kPackageDigestKey, digest) || digest == sha256Hex(package)) {
        return true;
    }
    error = folder + "/" + kPackageFileName +
            " is not the package that backup took (its backup.txt names another SHA-256); "
            "--any-terminal writes it all the same";
    return false;
}

// With --undo REPORT, leaves out the terminals that REPORT's rollout took no
// backup of before writing them (it wrote nothing to them) and notes each
// other's generation; without it, every terminal's is --generation's.
bool undoGenerations(const RestoreSettings& settings, std::vector<TerminalAddress>& terminals,
                     std::vector<int>& generations, CommandOutput& output, std::string& error) {
    generations.assign(terminals.size(), static_cast<int>(settings.generation));
    if (settings.undo.empty()) return true;
    const std::string& path = settings.undo;
    JsonValue report;
    if (!loadEarlierReport(path, "write", report, error)) {
        error = "--undo: " + error;
        return false;
    }
    std::vector<TerminalAddress> undone;
    generations.clear();
    for (const TerminalAddress& terminal : terminals) {
        const JsonValue* earlier = reportedTerminal(report, path, terminal.name, error);
        if (earlier == nullptr) {
            error = "--undo: " + error;
            return false;
        }
        const int generation = reportedUndoGeneration(*earlier);
        if (generation < 0) {
            output.out += terminal.name + ": " + path +
                          " wrote nothing to it after a backup; nothing to undo\n";
            continue;
        }
        undone.push_back(terminal);
        generations.push_back(generation);
    }
    terminals = undone;
    return true;
}

// The folder of each terminal: DIR for every --terminal, ROOT/NAME (or its
// generation) for each terminal of --terminals FILE.
bool foldersOf(const RestoreSettings& settings, const JobOptions& options,
               const std::vector<int>& generations, std::vector<std::string>& folders,
               std::string& error) {
    for (size_t i = 0; i < options.terminals.size(); ++i) {
        const std::string latest = !settings.from.empty()
                                       ? settings.from + "/" + options.terminals[i].name
                                       : settings.operands[0];
        std::string folder;
        if (!backupOf(latest, generations[i], folder, error)) return false;
        folders.push_back(folder);
    }
    return true;
}

int runRestore(const RestoreSettings& settings, CommandOutput& output) {
    JobOptions options;
    EarlierRun earlier;
    std::string error;
    if (!readRolloutOptions(settings, options, error) ||
        !keepOnlyFailed(settings.onlyFailed, "restore", options.terminals, error, &earlier)) {
        return usageError(output, "restore: " + error);
    }
    const bool fromRoot = !settings.from.empty();
    const bool generationGiven = settings.generation >= 0;
    if (fromRoot == settings.terminalsFile.empty()) {
        return usageError(output,
                          "restore: --from ROOT goes with --terminals FILE, the folder DIR "
                          "with --terminal");
    }
    if ((generationGiven || !settings.undo.empty()) && !fromRoot) {
        return usageError(output, "restore: --generation and --undo go with --from ROOT");
    }
    if (generationGiven && !settings.undo.empty()) {
        return usageError(output, "restore: give --generation G or --undo REPORT, not both");
    }
    if (settings.operands.size() != (fromRoot ? 0u : 1u)) {
        return usageError(output,
                          "restore: give the backup folder: --terminal TERMINAL DIR, or "
                          "--terminals FILE --from ROOT");
    }
    std::vector<int> generations;
    if (!undoGenerations(settings, options.terminals, generations, output, error)) {
        return usageError(output, "restore: " + error);
    }
    if (options.terminals.empty()) {
        if (!settings.onlyFailed.empty()) output.out += nothingLeftLine(settings.onlyFailed);
        return kExitOk;
    }
    // Every package is read and checked before any terminal is touched.
    RunRecord record =
        beginRunRecord("restore", settings.dryRun, settings.terminalsFile, settings.onlyFailed);
    std::vector<std::string> folders;
    if (!foldersOf(settings, options, generations, folders, error)) {
        return usageError(output, "restore: " + error + "; nothing was written");
    }
    std::vector<std::vector<uint8_t>> packages(folders.size());
    for (size_t i = 0; i < folders.size(); ++i) {
        if (!loadPackage(folders[i], packages[i], error) ||
            (!settings.anyTerminal && !isTheBackupsPackage(folders[i], packages[i], error))) {
            return usageError(output, "restore: " + error + "; nothing was written");
        }
        record.packages.push_back(recordOf(folders[i] + "/" + kPackageFileName, packages[i]));
    }

    std::vector<TerminalJob> jobs;
    for (size_t i = 0; i < folders.size(); ++i) {
        WriteJob job{};
        job.package = &packages[i];
        job.dataTotal = static_cast<int>(packages[i].size() - proto::wavepkg::kHeaderSize);
        job.play = settings.play;
        job.busyWaitMs = options.busyWaitMs;
        job.timeoutMs = options.timeoutMs;
        job.verify = options.verify;
        job.verifyWhole = options.verifyWhole;
        job.expected = identityFromLines(backupNote(folders[i]));
        job.anyTerminal = settings.anyTerminal;
        jobs.push_back({options.terminals[i], job});
    }
    const bool dryRun = settings.dryRun;
    std::vector<TerminalReport> reports =
        runJobs(jobs, static_cast<size_t>(options.jobs), dryRun ? &probeTerminal : &writeTerminal);
    for (size_t i = 0; i < reports.size(); ++i) {
        if (reports[i].done && !dryRun) reports[i].detail = "from " + folders[i];
    }
    const int status = reportJobs(reports, {"restore", dryRun, nullptr}, settings.json, output);
    reports.insert(reports.end(), earlier.carried.begin(), earlier.carried.end());
    return saveRunReport(settings, record, reports, status, output);
}

}  // namespace

Command restoreCommand() {
    using S = RestoreSettings;
    return makeCommand<S>(
        "restore", "write a saved package.bin back to terminals, byte for byte",
        terminalCommandHelp(kRestoreHelp),
        rolloutOptions<S>({options::text<S>("--from", &S::from),
                           options::text<S>("--undo", &S::undo),
                           options::flag<S>("--any-terminal", &S::anyTerminal),
                           options::number<S>("--generation", kGenerationBound, &S::generation)}),
        &runRestore);
}

}  // namespace tavctl
