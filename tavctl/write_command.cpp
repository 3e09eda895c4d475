// tavctl write: one package, built once by the dialog's builder, written to
// many terminals by the dialog's write sequence, N at a time.
#include "commands.h"
#include "dialog_rules.h"
#include "job_command.h"
#include "terminal_probe.h"
#include "write_refusal.h"

namespace tavctl {

int runWrite(const ParsedArguments& arguments, CommandOutput& output) {
    // Operands are matched to slots by position alone, so a missing or extra one is refused before
    // any option is read.
    if (arguments.operands.size() != wavepkg::kSlotCount) {
        return usageError(output, "write: give the six prompts in slot order");
    }
    JobOptions options;
    std::string error;
    if (!readJobOptions(arguments, options, error)) return usageError(output, "write: " + error);
    // A code other than kExitOk is passed on as the exit code, before anything is built or any
    // terminal is contacted.
    const int refused = refusePrompts(arguments.operands, arguments.has("--force"), output);
    if (refused != kExitOk) return refused;

    // Must stay alive and unchanged until reportJobs returns: every job, and the report call,
    // holds a pointer to these bytes and not a copy.
    const BuiltPackage built = buildDialogPackage(arguments.operands);
    WriteJob job{};
    job.package = &built.bytes;
    // The header is left out of this count, though `package` still points at the whole package
    // with the header in front.
    job.dataTotal = static_cast<int>(built.bytes.size() - wavepkg::kHeaderSize);
    job.play = arguments.has("--play");
    job.backupRoot = arguments.valueOf("--backup");
    job.busyWaitMs = options.busyWaitMs;
    job.timeoutMs = options.timeoutMs;
    job.verify = options.verify;

    std::vector<TerminalJob> jobs;
    for (const TerminalAddress& terminal : options.terminals) jobs.push_back({terminal, job});
    const bool dryRun = arguments.has("--dry-run");
    // A dry run goes through the same scheduling and reporting; just the function called per
    // terminal differs.
    const std::vector<TerminalReport> reports =
        runJobs(jobs, static_cast<size_t>(options.jobs), dryRun ? &probeTerminal : &writeTerminal);
    return reportJobs(reports, {"write", dryRun, &built.bytes}, arguments.has("--json"), output);
}

}  // namespace tavctl
