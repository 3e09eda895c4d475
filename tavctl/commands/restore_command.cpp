// tavctl restore: a folder saved by "read" or "write --backup" goes back to
// its terminal byte for byte. Its package.bin, checked to be a well-formed
// package, is sent by the dialog's write sequence as "write" sends its own,
// so a terminal that held fewer than six prompts gets exactly those back.

#include "backup_generations.h"
#include "backup_package.h"
#include "commands.h"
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
bool undoGenerations(const ParsedArguments& arguments, std::vector<TerminalAddress>& terminals,
                     std::vector<int>& generations, CommandOutput& output, std::string& error) {
    // Unset, --generation is -1: the latest.
    generations.assign(terminals.size(), static_cast<int>(arguments.number("--generation")));
    if (!arguments.has("--undo")) return true;
    const std::string path = arguments.valueOf("--undo");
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
bool foldersOf(const ParsedArguments& arguments, const JobOptions& options,
               const std::vector<int>& generations, std::vector<std::string>& folders,
               std::string& error) {
    for (size_t i = 0; i < options.terminals.size(); ++i) {
        const std::string latest =
            arguments.has("--from") ? arguments.valueOf("--from") + "/" + options.terminals[i].name
                                    : arguments.operands[0];
        std::string folder;
        if (!backupOf(latest, generations[i], folder, error)) return false;
        folders.push_back(folder);
    }
    return true;
}

}  // namespace

int runRestore(const ParsedArguments& arguments, CommandOutput& output) {
    JobOptions options;
    EarlierRun earlier;
    std::string error;
    if (!readJobOptions(arguments, options, error) ||
        !keepOnlyFailed(arguments, "restore", options.terminals, error, &earlier)) {
        return usageError(output, "restore: " + error);
    }
    if (arguments.has("--from") != arguments.has("--terminals")) {
        return usageError(output,
                          "restore: --from ROOT goes with --terminals FILE, the folder DIR "
                          "with --terminal");
    }
    if ((arguments.has("--generation") || arguments.has("--undo")) && !arguments.has("--from")) {
        return usageError(output, "restore: --generation and --undo go with --from ROOT");
    }
    if (arguments.has("--generation") && arguments.has("--undo")) {
        return usageError(output, "restore: give --generation G or --undo REPORT, not both");
    }
    if (arguments.operands.size() != (arguments.has("--from") ? 0u : 1u)) {
        return usageError(output,
                          "restore: give the backup folder: --terminal TERMINAL DIR, or "
                          "--terminals FILE --from ROOT");
    }
    std::vector<int> generations;
    if (!undoGenerations(arguments, options.terminals, generations, output, error)) {
        return usageError(output, "restore: " + error);
    }
    if (options.terminals.empty()) {
        if (arguments.has("--only-failed")) output.out += nothingLeftLine(arguments);
        return kExitOk;
    }
    // Every package is read and checked before any terminal is touched.
    RunRecord record = beginRunRecord("restore", arguments);
    std::vector<std::string> folders;
    if (!foldersOf(arguments, options, generations, folders, error)) {
        return usageError(output, "restore: " + error + "; nothing was written");
    }
    std::vector<std::vector<uint8_t>> packages(folders.size());
    for (size_t i = 0; i < folders.size(); ++i) {
        if (!loadPackage(folders[i], packages[i], error) ||
            (!arguments.has("--any-terminal") &&
             !isTheBackupsPackage(folders[i], packages[i], error))) {
            return usageError(output, "restore: " + error + "; nothing was written");
        }
        record.packages.push_back(recordOf(folders[i] + "/" + kPackageFileName, packages[i]));
    }

    std::vector<TerminalJob> jobs;
    for (size_t i = 0; i < folders.size(); ++i) {
        WriteJob job{};
        job.package = &packages[i];
        job.dataTotal = static_cast<int>(packages[i].size() - wavepkg::kHeaderSize);
        job.play = arguments.has("--play");
        job.busyWaitMs = options.busyWaitMs;
        job.timeoutMs = options.timeoutMs;
        job.verify = options.verify;
        job.verifyWhole = options.verifyWhole;
        job.expected = identityFromLines(backupNote(folders[i]));
        job.anyTerminal = arguments.has("--any-terminal");
        jobs.push_back({options.terminals[i], job});
    }
    const bool dryRun = arguments.has("--dry-run");
    std::vector<TerminalReport> reports =
        runJobs(jobs, static_cast<size_t>(options.jobs), dryRun ? &probeTerminal : &writeTerminal);
    for (size_t i = 0; i < reports.size(); ++i) {
        if (reports[i].done && !dryRun) reports[i].detail = "from " + folders[i];
    }
    const int status =
        reportJobs(reports, {"restore", dryRun, nullptr}, arguments.has("--json"), output);
    reports.insert(reports.end(), earlier.carried.begin(), earlier.carried.end());
    return saveRunReport(arguments, record, reports, status, output);
}

}  // namespace tavctl
