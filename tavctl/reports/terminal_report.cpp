/*
 * Builds, prints and counts the reports of a run's terminals. A report starts as not done; the job
 * fills it in, or marks it through fail or failUncertain, and reportLine and writeReportMembers
 * then render the same state as text and as JSON. The closing counts split the reports into done,
 * uncertain and failed, where failed is whatever remains after the other two. That split needs an
 * uncertain report to be not done, or it would be counted twice.
 */
#include "terminal_report.h"

#include <algorithm>
#include <cstdio>

namespace tavctl {

TerminalReport TerminalReport::of(const TerminalAddress& terminal) {
    TerminalReport report;
    report.name = terminal.name;
    report.address = formatTerminalAddress(terminal);
    return report;
}

// Bytes, seconds and the other fields stay as they are, so the report still shows what was moved
// before the failure.
void TerminalReport::fail(const std::string& stage, const std::string& why) {
    done = false;
    failedStage = stage;
    reason = why;
}

// Goes through fail first, so that done is false whenever this sets an uncertain outcome.
void TerminalReport::failUncertain(const std::string& stage, const char* outcome,
                                   const std::string& why) {
    fail(stage, why);
    uncertain = outcome;
}

namespace {

// Each uncertain outcome, as the count line and the JSON count name it.
struct UncertainCount {
    const char* outcome;
    const char* member;
};
// The order here is the order of the notes in countLine and of the members in countMembers; a new
// uncertain outcome needs a row, or it would be counted as failed.
const UncertainCount kUncertainCounts[] = {
    {TerminalReport::kNotVerified, "notVerified"},
    {TerminalReport::kMayHaveCommitted, "mayHaveCommitted"},
};

// The comparison is of the text, not of pointers, as uncertain is a std::string.
size_t countOf(const std::vector<TerminalReport>& reports, const char* outcome) {
    size_t count = 0;
    for (const TerminalReport& report : reports) count += report.uncertain == outcome ? 1 : 0;
    return count;
}

std::string earlierNote(const TerminalReport& report) {
    return report.earlierReport.empty() ? ""
                                        : "  (not retried; as in " + report.earlierReport + ")";
}

}  // namespace

std::string failedAs(const TerminalReport& report) {
    // This stage is returned bare, since "FAILED at not started" would claim a job that never ran
    // had failed.
    if (report.failedStage == TerminalReport::kNotStarted) return TerminalReport::kNotStarted;
    return "FAILED at " + report.failedStage;
}

ReportColumns reportColumns(const std::vector<TerminalReport>& reports) {
    ReportColumns columns;
    for (const TerminalReport& report : reports) {
        columns.name = std::max(columns.name, report.name.size());
        columns.address = std::max(columns.address, report.address.size());
    }
    return columns;
}

std::string reportLine(const TerminalReport& report, size_t nameWidth, size_t addressWidth) {
    std::string name = report.name, address = report.address;
    // Taking the larger width means a long name is never cut; the default width of 0 adds no
    // padding.
    name.resize(std::max(nameWidth, name.size()), ' ');
    address.resize(std::max(addressWidth, address.size()), ' ');
    std::string line = name + "  " + address + "  ";
    char figures[64];
    std::snprintf(figures, sizeof figures, "%llu bytes  %.2f s",
                  static_cast<unsigned long long>(report.bytes), report.seconds);
    // Tested before done, which is false here as well: otherwise a write that may have committed
    // would be printed as "FAILED at". The stage is left to the JSON.
    if (!report.uncertain.empty()) {
        return line + report.uncertain + ": " + report.reason + "  (" + figures + ")" +
               earlierNote(report);
    }
    if (!report.done) {
        return line + failedAs(report) + ": " + report.reason + "  (" + figures + ")" +
               earlierNote(report);
    }
    line += report.outcome;
    // A failed play leaves the job done, so its reason is added to the outcome instead of
    // replacing it.
    if (report.playFailed()) line += ": " + report.play;
    line += std::string("  ") + figures;
    if (!report.detail.empty()) line += "  " + report.detail;
    return line + earlierNote(report);
}

namespace {

// What a terminal whose job went well counts as.
const char* doneWord(bool dryRun) { return dryRun ? "ready" : "committed"; }

// A done write whose terminal held the package already ("unchanged", ", played", ...).
bool isUnchanged(const TerminalReport& report) {
    // Only the start is compared, so "unchanged, played" counts as well, while an outcome shorter
    // than the word simply does not match.
    const std::string word = TerminalReport::kUnchanged;
    return report.done && report.outcome.compare(0, word.size(), word) == 0;
}

size_t unchangedCount(const std::vector<TerminalReport>& reports) {
    return static_cast<size_t>(std::count_if(reports.begin(), reports.end(), isUnchanged));
}

}  // namespace

size_t doneCount(const std::vector<TerminalReport>& reports) {
    size_t done = 0;
    for (const TerminalReport& report : reports) done += report.done ? 1 : 0;
    return done;
}

// Of 50 reports with 48 done, 46 of those unchanged, and 1 not verified, the line is "2 changed,
// 46 unchanged, 1 failed; 1 committed, not verified", the failed being 50 - 48 - 1. With none
// unchanged it gives only the done and the total before the notes.
std::string countLine(const std::vector<TerminalReport>& reports, bool dryRun) {
    const size_t done = doneCount(reports);
    const size_t unchanged = unchangedCount(reports);
    size_t uncertain = 0;
    for (const UncertainCount& kind : kUncertainCounts) uncertain += countOf(reports, kind.outcome);
    std::string line = unchanged == 0
                           ? std::to_string(done) + " of " + std::to_string(reports.size()) +
                                 " terminals " + doneWord(dryRun)
                           : std::to_string(done - unchanged) + " changed, " +
                                 std::to_string(unchanged) + " unchanged, " +
                                 std::to_string(reports.size() - done - uncertain) + " failed";
    for (const UncertainCount& kind : kUncertainCounts) {
        const size_t count = countOf(reports, kind.outcome);
        if (count > 0) line += "; " + std::to_string(count) + " " + kind.outcome;
    }
    return line;
}

void countMembers(JsonWriter& json, const std::vector<TerminalReport>& reports, bool dryRun) {
    // Starts with the done reports and grows by each uncertain count, so that the remainder at the
    // end is the failed ones.
    size_t counted = doneCount(reports);
    const size_t unchanged = unchangedCount(reports);
    // Unchanged terminals are taken out: with 48 done and 46 unchanged, "committed" is 2.
    json.key(doneWord(dryRun)).value(static_cast<uint64_t>(counted - unchanged));
    if (unchanged > 0) json.key(TerminalReport::kUnchanged).value(static_cast<uint64_t>(unchanged));
    for (const UncertainCount& kind : kUncertainCounts) {
        const size_t count = countOf(reports, kind.outcome);
        if (count > 0) json.key(kind.member).value(static_cast<uint64_t>(count));
        counted += count;
    }
    // Written even when 0, unlike the unchanged and uncertain members.
    json.key("failed").value(static_cast<uint64_t>(reports.size() - counted));
}

void writeCountMembers(JsonWriter& json, const RunCount& count) {
    for (const auto& [name, figure] : count.figures) json.key(name).value(figure);
}

void writeReportMembers(JsonWriter& json, const TerminalReport& report) {
    json.key("name").value(report.name);
    json.key("address").value(report.address);
    json.key("ok").value(report.done);
    // "ok" is false for failed and uncertain alike; this member tells them apart.
    json.key("outcome").value(report.done                 ? report.outcome
                              : !report.uncertain.empty() ? report.uncertain
                                                          : std::string("failed"));
    if (!report.done) {
        json.key("stage").value(report.failedStage);
        json.key("reason").value(report.reason);
    }
    // A negative generation means none and must not reach the cast, which would turn -1 into a
    // huge number.
    if (report.backupGeneration >= 0) {
        json.key("backupGeneration").value(static_cast<uint64_t>(report.backupGeneration));
    }
    if (report.undoGeneration >= 0) {
        json.key("undoGeneration").value(static_cast<uint64_t>(report.undoGeneration));
    }
    if (!report.earlierReport.empty()) json.key("earlier").value(report.earlierReport);
    if (!report.play.empty()) json.key("play").value(report.play);
    json.key("bytes").value(static_cast<uint64_t>(report.bytes));
    json.key("seconds").value(report.seconds, 2);
    if (report.facts) writeFactsMembers(json, *report.facts);
}

}  // namespace tavctl
