// tavctl write: one package, built once by the dialog's builder, written to
// many terminals by the dialog's write sequence, N at a time.
#include "commands.h"
#include "job_command.h"
#include "only_failed.h"
#include "path_package.h"
#include "report_file.h"
#include "terminal_name.h"
#include "terminal_probe.h"
#include "write_refusal.h"

namespace tavctl {

int runWrite(const ParsedArguments& arguments, CommandOutput& output) {
    if (arguments.operands.size() != wavepkg::kSlotCount) {
        return usageError(output, "write: give the six prompts in slot order");
    }
    JobOptions options;
    std::string error;
    EarlierRun earlier;
    if (!readJobOptions(arguments, options, error) ||
        !keepOnlyFailed(arguments, "write", options.terminals, error, &earlier)) {
        return usageError(output, "write: " + error);
    }
    const int refused = refusePrompts(arguments.operands, arguments.has("--force"), output);
    if (refused != kExitOk) return refused;

    if (options.terminals.empty()) {
        output.out += nothingLeftLine(arguments);
        return kExitOk;
    }

    RunRecord record = beginRunRecord("write", arguments);
    for (const std::string& prompt : arguments.operands) {
        record.prompts.push_back(recordOfFile(prompt));
    }
    const wavebuild::BuiltPackage built = wavebuild::buildPackageFromPaths(arguments.operands);
    record.package = recordOf("", built.bytes);
    record.outlines = packageOutlines(built.bytes);
    WriteJob job{};
    job.package = &built.bytes;
    job.dataTotal = static_cast<int>(built.bytes.size() - wavepkg::kHeaderSize);
    job.play = arguments.has("--play");
    job.backupRoot = arguments.valueOf("--backup");
    job.busyWaitMs = options.busyWaitMs;
    job.timeoutMs = options.timeoutMs;
    job.verify = options.verify;
    job.verifyWhole = options.verifyWhole;

    std::vector<TerminalJob> jobs;
    for (const TerminalAddress& terminal : options.terminals) jobs.push_back({terminal, job});
    const bool dryRun = arguments.has("--dry-run");
    std::vector<TerminalReport> reports =
        runJobs(jobs, static_cast<size_t>(options.jobs), dryRun ? &probeTerminal : &writeTerminal);
    // A retried terminal is undone to the backup taken before its first write.
    for (TerminalReport& report : reports) {
        const auto undo = earlier.undoGenerations.find(folderKey(report.name));
        if (undo != earlier.undoGenerations.end()) report.undoGeneration = undo->second;
    }
    const int status =
        reportJobs(reports, {"write", dryRun, &built.bytes}, arguments.has("--json"), output);
    // The record holds the whole site: the terminals not retried as before.
    reports.insert(reports.end(), earlier.carried.begin(), earlier.carried.end());
    return saveRunReport(arguments, record, reports, status, output);
}

}  // namespace tavctl
