// tavctl status: which package each terminal holds, asked of each in one
// round trip, N at a time, and nothing changed on any. Given the package
// wanted (six prompts, a package.bin, or each terminal's backup), whether
// it holds that one and what a write of it would send; without, the site
// at a glance.
#include "backup_package.h"
#include "commands.h"
#include "job_command.h"
#include "package_files.h"
#include "path_package.h"
#include "prompt_check.h"
#include "report_file.h"
#include "status_count.h"
#include "terminal_status.h"

namespace tavctl {
namespace {

// Where the wanted package comes from: at most one of the three.
bool checkSources(const ParsedArguments& arguments, std::string& error) {
    const size_t given = (arguments.operands.empty() ? 0 : 1) +
                         (arguments.has("--package") ? 1 : 0) + (arguments.has("--from") ? 1 : 0);
    if (given > 1) {
        error = "give the package wanted once: six prompts, --package FILE or --from ROOT";
        return false;
    }
    if (!arguments.operands.empty() && arguments.operands.size() != wavepkg::kSlotCount) {
        error = "give the six prompts in slot order, or none";
        return false;
    }
    if (arguments.has("--from") && !arguments.has("--terminals")) {
        error = "--from ROOT goes with --terminals FILE";
        return false;
    }
    return true;
}

// The package built from the six prompts, as write builds it; a prompt the
// dialog refuses has no package.
bool buildWanted(const ParsedArguments& arguments, std::vector<uint8_t>& package, RunRecord& record,
                 std::string& error) {
    for (const std::string& prompt : arguments.operands) {
        const PromptCheck check = checkPrompt(prompt);
        if (!check.accepted) {
            error = prompt + " " + (check.flags.empty() ? "is refused" : check.flags[0].message);
            return false;
        }
        record.prompts.push_back(recordOfFile(prompt));
    }
    package = wavebuild::buildPackageFromPaths(arguments.operands).bytes;
    record.package = recordOf("", package);
    return true;
}

// One package for every terminal, or with --from each terminal's own: every
// one read and checked before any terminal is asked.
bool wantedPackages(const ParsedArguments& arguments, const JobOptions& options,
                    std::vector<std::vector<uint8_t>>& packages, RunRecord& record,
                    std::string& error) {
    if (arguments.has("--from")) {
        for (const TerminalAddress& terminal : options.terminals) {
            std::string folder;
            packages.emplace_back();
            if (!backupOf(arguments.valueOf("--from") + "/" + terminal.name, -1, folder, error) ||
                !loadPackage(folder, packages.back(), error)) {
                return false;
            }
            record.packages.push_back(recordOf(folder + "/" + kPackageFileName, packages.back()));
        }
        return true;
    }
    packages.emplace_back();
    if (arguments.has("--package")) {
        const std::string path = arguments.valueOf("--package");
        if (!loadPackageFile(path, packages.back(), error)) return false;
        record.package = recordOf(path, packages.back());
        return true;
    }
    return arguments.operands.empty() || buildWanted(arguments, packages.back(), record, error);
}

}  // namespace

int runStatus(const ParsedArguments& arguments, CommandOutput& output) {
    JobOptions options;
    std::string error;
    if (!readJobOptions(arguments, options, error) || !checkSources(arguments, error)) {
        return usageError(output, "status: " + error);
    }
    RunRecord record = beginRunRecord("status", arguments);
    std::vector<std::vector<uint8_t>> packages;
    if (!wantedPackages(arguments, options, packages, record, error)) {
        return usageError(output, "status: " + error + "; no terminal was asked");
    }
    const bool wanted = !packages.front().empty();
    std::vector<TerminalJob> jobs;
    for (size_t i = 0; i < options.terminals.size(); ++i) {
        WriteJob job{};
        job.package = &packages[packages.size() == 1 ? 0 : i];
        job.busyWaitMs = options.busyWaitMs;
        job.timeoutMs = options.timeoutMs;
        job.movesPackage = false;
        jobs.push_back({options.terminals[i], job});
    }
    std::vector<TerminalReport> reports =
        runJobs(jobs, static_cast<size_t>(options.jobs), &statusOfTerminal);
    if (!wanted) nameSitePackages(reports);
    record.count = statusCount(reports, wanted);
    reportJobs(
        reports,
        {"status", false, wanted && packages.size() == 1 ? &packages[0] : nullptr, &*record.count},
        arguments.has("--json"), output);
    // Every terminal reached and, given a package, holding it.
    bool allWell = true;
    for (const TerminalReport& report : reports) {
        allWell = allWell && report.done && (!wanted || isUpToDate(report));
    }
    return saveRunReport(arguments, record, reports, allWell ? kExitOk : kExitFlagged, output);
}

}  // namespace tavctl
