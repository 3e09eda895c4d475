#include "job_command.h"

#include <algorithm>

#include "busy_retry.h"
#include "job_open_files.h"
#include "json_writer.h"
#include "same_host.h"
#include "site_key.h"
#include "terminal_name.h"
#include "terminals_file.h"

namespace tavctl {
namespace {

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

std::string asJson(const std::vector<TerminalReport>& reports, const RunSummary& summary) {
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
        if (!report.detail.empty()) json.key("detail").value(report.detail);
        json.endObject();
    }
    json.endArray();
    if (summary.count) {
        writeCountMembers(json, *summary.count);
    } else {
        countMembers(json, reports, summary.dryRun);
    }
    json.endObject();
    return json.text() + "\n";
}

std::string asText(const std::vector<TerminalReport>& reports, const RunSummary& summary) {
    std::string text;
    const ReportColumns columns = reportColumns(reports);
    for (const TerminalReport& report : reports) {
        text += reportLine(report, columns.name, columns.address) + "\n";
    }
    const std::string count =
        summary.count ? summary.count->line : countLine(reports, summary.dryRun);
    return text + count + (summary.dryRun ? "; nothing was written\n" : "\n");
}

}  // namespace

bool readJobOptions(const ParsedArguments& arguments, JobOptions& options, std::string& error) {
    options.terminals.clear();
    if (!collectTerminals(arguments, options.terminals, error)) return false;
    size_t first = 0, second = 0;
    if (findOneTerminalTwice(options.terminals, first, second)) {
        error = "\"" + options.terminals[first].name + "\" (" +
                formatTerminalAddress(options.terminals[first]) + ") and \"" +
                options.terminals[second].name + "\" (" +
                formatTerminalAddress(options.terminals[second]) +
                ") are one terminal: their hosts are one address";
        return false;
    }
    std::shared_ptr<const SiteKey> key;
    if (!loadSiteKey(arguments, key, error)) return false;
    for (TerminalAddress& terminal : options.terminals) terminal.key = key;
    options.busyWaitMs = static_cast<unsigned>(arguments.number("--busy-wait"));
    options.timeoutMs = static_cast<unsigned>(arguments.number("--timeout"));
    options.jobs = arguments.number("--jobs");
    const long working = std::min(options.jobs, static_cast<long>(options.terminals.size()));
    if (!makeRoomForJobs(working, error)) return false;
    options.verify = arguments.has("--verify");
    options.verifyWhole = arguments.valueOf("--verify") == "full";
    return true;
}

int reportJobs(const std::vector<TerminalReport>& reports, const RunSummary& summary, bool json,
               CommandOutput& output) {
    output.out += json ? asJson(reports, summary) : asText(reports, summary);
    return doneCount(reports) == reports.size() ? kExitOk : kExitFlagged;
}

}  // namespace tavctl
