/*
 * Holds the two ends of a command that runs one job per terminal. readJobOptions turns parsed
 * arguments into the terminals, waits, verify flag and job count; reportJobs turns the finished
 * reports into text or JSON and an exit status. The reports come from the caller, and both output
 * forms use the same count of finished jobs.
 */
#include "job_command.h"

#include "busy_retry.h"
#include "json_writer.h"
#include "number_option.h"
#include "terminal_name.h"
#include "terminals_file.h"
#include "timeout_option.h"

namespace tavctl {
namespace {

constexpr long kDefaultJobs = 8;
constexpr long kMostJobs = 64;

// The terminals of --terminal (repeatable) or of --terminals FILE.
bool collectTerminals(const ParsedArguments& arguments, std::vector<TerminalAddress>& terminals,
                      std::string& error) {
    // Equal answers mean that both options were given or neither, and either way there is no
    // single source.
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
        // Compared with each terminal accepted so far, by folder key as well as by address, so two
        // different addresses whose names share a folder key are refused too.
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

// What a terminal whose job went well counts as.
const char* doneWord(const RunSummary& summary) { return summary.dryRun ? "ready" : "committed"; }

std::string asJson(const std::vector<TerminalReport>& reports, const RunSummary& summary,
                   size_t done) {
    JsonWriter json;
    json.beginObject().key("command").value(summary.command);
    if (summary.dryRun) json.key("dryRun").value(true);
    // The size appears only when one package went to every terminal; otherwise no single number
    // would be true.
    if (summary.package) {
        json.key("packageBytes").value(static_cast<uint64_t>(summary.package->size()));
    }
    json.key("terminals").beginArray();
    for (const TerminalReport& report : reports) {
        json.beginObject();
        // Adds its members to the object opened just above, so it has to stay between beginObject
        // and endObject.
        writeReportMembers(json, report);
        if (!report.detail.empty()) json.key("detail").value(report.detail);
        json.endObject();
    }
    json.endArray();
    json.key(doneWord(summary)).value(static_cast<uint64_t>(done));
    // Whatever is not done counts as failed: 5 reports with 4 done give 1.
    json.key("failed").value(static_cast<uint64_t>(reports.size() - done));
    json.endObject();
    return json.text() + "\n";
}

std::string asText(const std::vector<TerminalReport>& reports, const RunSummary& summary,
                   size_t done) {
    std::string text;
    for (const TerminalReport& report : reports) text += reportLine(report) + "\n";
    // Ends as "3 of 4 terminals committed", or in a dry run "3 of 4 terminals ready; nothing was
    // written".
    return text + std::to_string(done) + " of " + std::to_string(reports.size()) + " terminals " +
           doneWord(summary) + (summary.dryRun ? "; nothing was written\n" : "\n");
}

}  // namespace

bool readJobOptions(const ParsedArguments& arguments, JobOptions& options, std::string& error) {
    // Emptied first because collectTerminals compares with and appends to what the list holds.
    options.terminals.clear();
    // The first option that fails ends the reading with its own error, and options may then be
    // partly filled.
    if (!collectTerminals(arguments, options.terminals, error)) return false;
    if (!busyWaitOption(arguments, options.busyWaitMs, error)) return false;
    if (!timeoutOption(arguments, 0, options.timeoutMs, error)) return false;
    options.verify = arguments.has("--verify");
    return numberOption(arguments, "--jobs", {1, kMostJobs, ""}, kDefaultJobs, options.jobs, error);
}

int reportJobs(const std::vector<TerminalReport>& reports, const RunSummary& summary, bool json,
               CommandOutput& output) {
    size_t done = 0;
    for (const TerminalReport& report : reports) done += report.done ? 1 : 0;
    output.out += json ? asJson(reports, summary, done) : asText(reports, summary, done);
    // With no reports at all, 0 equals 0 and the status is kExitOk.
    return done == reports.size() ? kExitOk : kExitFlagged;
}

}  // namespace tavctl
