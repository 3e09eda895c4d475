// tavctl write: one package, built once by the dialog's builder, written to
// many terminals by the dialog's write sequence, N at a time.
#include "commands.h"
#include "dialog_rules.h"
#include "json_writer.h"
#include "prompt_check.h"
#include "terminals_file.h"
#include "write_job.h"
#include "write_jobs.h"

namespace tavctl {
namespace {

constexpr long kDefaultJobs = 8;
constexpr long kMostJobs = 64;

struct WriteRequest {
    std::vector<TerminalAddress> terminals;
    long jobs = kDefaultJobs;
    WriteJob job{};
};

bool parseJobs(const std::string& text, long& jobs) {
    try {
        size_t used = 0;
        jobs = std::stol(text, &used);
        return used == text.size() && jobs >= 1 && jobs <= kMostJobs;
    } catch (const std::exception&) {
        return false;
    }
}

// The terminals of --terminal (repeatable) or of --terminals FILE.
bool collectTerminals(const ParsedArguments& arguments, std::vector<TerminalAddress>& terminals,
                      std::string& error) {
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

// The dialog writes nothing while a slot refuses its file; neither does tavctl.
bool promptsAccepted(const std::vector<std::string>& paths, std::string& error) {
    for (const std::string& path : paths) {
        const PromptCheck check = checkPrompt(path);
        if (check.accepted) continue;
        error = path + " " + (check.flags.empty() ? "is refused" : check.flags[0].message) +
                " Nothing was written; see tavctl check";
        return false;
    }
    return true;
}

std::string asJson(const std::vector<TerminalReport>& reports, const WriteJob& job,
                   size_t committed) {
    JsonWriter json;
    json.beginObject().key("command").value("write");
    json.key("packageBytes").value(static_cast<uint64_t>(job.package->size()));
    json.key("terminals").beginArray();
    for (const TerminalReport& report : reports) {
        json.beginObject();
        writeReportMembers(json, report);
        if (!report.detail.empty()) json.key("detail").value(report.detail);
        json.endObject();
    }
    json.endArray();
    json.key("committed").value(static_cast<uint64_t>(committed));
    json.key("failed").value(static_cast<uint64_t>(reports.size() - committed));
    json.endObject();
    return json.text() + "\n";
}

std::string asText(const std::vector<TerminalReport>& reports, size_t committed) {
    std::string text;
    for (const TerminalReport& report : reports) text += reportLine(report) + "\n";
    return text + std::to_string(committed) + " of " + std::to_string(reports.size()) +
           " terminals committed\n";
}

}  // namespace

int runWrite(const ParsedArguments& arguments, CommandOutput& output) {
    if (arguments.operands.size() != wavepkg::kSlotCount) {
        return usageError(output, "write: give the six prompts in slot order");
    }
    WriteRequest request;
    std::string error;
    if (!collectTerminals(arguments, request.terminals, error)) {
        return usageError(output, "write: " + error);
    }
    if (arguments.has("--jobs") && !parseJobs(arguments.valueOf("--jobs"), request.jobs)) {
        return usageError(output, "write: bad --jobs \"" + arguments.valueOf("--jobs") +
                                      "\" (1 to " + std::to_string(kMostJobs) + ")");
    }
    if (!busyWaitOption(arguments, request.job.busyWaitMs, error)) {
        return usageError(output, "write: " + error);
    }
    if (!promptsAccepted(arguments.operands, error)) return usageError(output, "write: " + error);

    const BuiltPackage built = buildDialogPackage(arguments.operands);
    request.job.package = &built.bytes;
    request.job.dataTotal = static_cast<int>(built.bytes.size() - wavepkg::kHeaderSize);
    request.job.play = arguments.has("--play");
    request.job.backupRoot = arguments.valueOf("--backup");

    const std::vector<TerminalReport> reports =
        runWriteJobs(request.terminals, request.job, static_cast<size_t>(request.jobs));
    size_t committed = 0;
    for (const TerminalReport& report : reports) committed += report.done ? 1 : 0;
    output.out += arguments.has("--json") ? asJson(reports, request.job, committed)
                                          : asText(reports, committed);
    return committed == reports.size() ? kExitOk : kExitFlagged;
}

}  // namespace tavctl
