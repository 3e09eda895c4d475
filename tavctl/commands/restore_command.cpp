// tavctl restore: a folder saved by "read" or "write --backup" goes back to
// its terminal byte for byte. Its package.bin, checked to be a well-formed
// package, is sent by the dialog's write sequence as "write" sends its own,
// so a terminal that held fewer than six prompts gets exactly those back.

#include "commands.h"
#include "job_command.h"
#include "only_failed.h"
#include "package_files.h"
#include "bounded_file.h"
#include "report_file.h"
#include "terminal_probe.h"
#include "wave_package.h"

namespace tavctl {
namespace {

// FOLDER/package.bin, read whole; false with `error` when it cannot be read
// or is not a package a terminal could hold.
bool loadPackage(const std::string& folder, std::vector<uint8_t>& bytes, std::string& error) {
    const std::string path = folder + "/" + kPackageFileName;
    std::string reason;
    switch (readFileAtMost(path, wavepkg::kMaxPackage, bytes, reason)) {
        case BoundedRead::Unreadable:
            error = path + " cannot be read (" + reason + ")";
            return false;
        case BoundedRead::TooLarge:
            error = path + " is not a well-formed package (more bytes than any terminal holds)";
            return false;
        case BoundedRead::Read:
            break;
    }
    if (!wavepkg::isWellFormed(bytes.data(), bytes.size())) {
        error = path + " is not a well-formed package (its header does not match its " +
                std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    return true;
}

// The folder of each terminal: DIR for every --terminal, ROOT/NAME for each
// terminal of --terminals FILE.
std::vector<std::string> foldersOf(const ParsedArguments& arguments, const JobOptions& options) {
    std::vector<std::string> folders;
    for (const TerminalAddress& terminal : options.terminals) {
        folders.push_back(arguments.has("--from")
                              ? arguments.valueOf("--from") + "/" + terminal.name
                              : arguments.operands[0]);
    }
    return folders;
}

}  // namespace

int runRestore(const ParsedArguments& arguments, CommandOutput& output) {
    JobOptions options;
    std::string error;
    if (!readJobOptions(arguments, options, error) ||
        !keepOnlyFailed(arguments, "restore", options.terminals, error)) {
        return usageError(output, "restore: " + error);
    }
    if (arguments.has("--from") != arguments.has("--terminals")) {
        return usageError(output,
                          "restore: --from ROOT goes with --terminals FILE, the folder DIR "
                          "with --terminal");
    }
    if (arguments.operands.size() != (arguments.has("--from") ? 0u : 1u)) {
        return usageError(output,
                          "restore: give the backup folder: --terminal TERMINAL DIR, or "
                          "--terminals FILE --from ROOT");
    }
    if (options.terminals.empty()) {
        output.out += nothingLeftLine(arguments);
        return kExitOk;
    }
    // Every package is read and checked before any terminal is touched.
    RunRecord record = beginRunRecord("restore", arguments);
    const std::vector<std::string> folders = foldersOf(arguments, options);
    std::vector<std::vector<uint8_t>> packages(folders.size());
    for (size_t i = 0; i < folders.size(); ++i) {
        if (!loadPackage(folders[i], packages[i], error)) {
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
    return saveRunReport(arguments, record, reports, status, output);
}

}  // namespace tavctl
