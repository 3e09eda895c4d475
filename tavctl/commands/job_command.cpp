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
bool collectTerminals(const JobLine& line, std::vector<TerminalAddress>& terminals,
                      std::string& error) {
    if (line.terminal.empty() == line.terminalsFile.empty()) {
        error = "give --terminal (one or more) or --terminals FILE";
        return false;
    }
    if (!line.terminalsFile.empty()) return readTerminalsFile(line.terminalsFile, terminals, error);
    for (const std::string& text : line.terminal) {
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

bool readJobOptions(const JobLine& line, JobOptions& options, std::string& error) {
    options.terminals.clear();
    if (!collectTerminals(line, options.terminals, error)) return false;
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
    if (!loadSiteKey(line.keyFile, key, error)) return false;
    for (TerminalAddress& terminal : options.terminals) terminal.key = key;
    options.busyWaitMs = line.busyWaitMs;
    options.timeoutMs = line.timeoutMs;
    options.jobs = line.jobs;
    const long working = std::min(options.jobs, static_cast<long>(options.terminals.size()));
    return makeRoomForJobs(working, error);
}

bool readRolloutOptions(const RolloutLine& line, JobOptions& options, std::string& error) {
    if (!readJobOptions(line, options, error)) return false;
    options.verify = line.verify.given;
    options.verifyWhole = line.verify.choice == "full";
    return true;
}

int reportJobs(const std::vector<TerminalReport>& reports, const RunSummary& summary, bool json,
               CommandOutput& output) {
    output.out += json ? asJson(reports, summary) : asText(reports, summary);
    // One report short is enough to flag the run: 2 done out of 3 gives kExitFlagged, though the
    // output still lists all three.
    return doneCount(reports) == reports.size() ? kExitOk : kExitFlagged;
}

int saveRunReport(const JobLine& line, const RunRecord& record,
                  const std::vector<TerminalReport>& reports, int status, CommandOutput& output) {
    if (line.report.empty()) return status;
    std::string error;
    if (saveRunReport(line.report, record, reports, error)) return status;
    output.err += "tavctl: " + record.command + ": the report cannot be saved: " + error + "\n";
    return status == kExitOk ? kExitFlagged : status;
}

}  // namespace tavctl
