/*
 * Gathers what a run did into a record and renders that record, with the terminals' reports, as
 * JSON or text. A record starts with the common facts and the start time; its prompts, packages
 * and closing count are left for the caller to fill in, and the renderers print just the parts
 * that are filled. Saving picks a renderer by the file name, builds the whole text in memory and
 * then hands it over to be written. Nothing is shared between calls, so everything a rendering
 * shows must be in its two arguments, apart from the tavctl version.
 */
#include "report_file.h"

#include <chrono>
#include <cstdio>

#include "file_ops.h"
#include "json_writer.h"
#include "report_html.h"
#include "sha256.h"
#include "utc_time.h"
#include "version.h"
#include "whole_file.h"

namespace tavctl {
namespace {

// Only the path's ASCII capitals are folded, so `suffix` must be given in lower case. "Run.JSON"
// (8 characters) against ".json" (5) is compared from index 3 and matches.
bool endsWith(const std::string& path, const std::string& suffix) {
    // Must come first: for a shorter path the unsigned subtraction below would wrap round and
    // index far outside the string.
    if (path.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        const char c = path[path.size() - suffix.size() + i];
        if ((c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) != suffix[i]) return false;
    }
    return true;
}

// Writes a complete object as one value, so the caller must just have written a key or be inside
// an array. A file without a path gets no "file" member rather than an empty one.
void writeFile(JsonWriter& json, const FileRecord& file) {
    json.beginObject();
    if (!file.path.empty()) json.key("file").value(file.path);
    json.key("bytes").value(file.bytes);
    json.key("sha256").value(file.sha256);
    json.endObject();
}

std::string fileLine(const char* label, const FileRecord& file) {
    return std::string(label) + (file.path.empty() ? "" : file.path + "  ") +
           std::to_string(file.bytes) + " bytes  sha256 " + file.sha256 + "\n";
}

using Rendering = std::string (*)(const RunRecord&, const std::vector<TerminalReport>&);

// The report's form by FILE's ending, text for any other.
Rendering renderingOf(const std::string& path) {
    struct Form {
        const char* suffix;
        Rendering rendering;
    };
    // The first match wins, and the endings stay in lower case because endsWith folds the path
    // alone.
    static const Form kForms[] = {{".json", runReportJson}, {".html", runReportHtml}};
    for (const Form& form : kForms) {
        if (endsWith(path, form.suffix)) return form.rendering;
    }
    return runReportText;
}

}  // namespace

RunRecord beginRunRecord(const char* command, bool dryRun, const std::string& siteFile,
                         const std::string& onlyFailed) {
    RunRecord record;
    record.command = command;
    record.dryRun = dryRun;
    record.started = isoUtc(std::chrono::system_clock::now());
    record.siteFile = siteFile;
    record.onlyFailed = onlyFailed;
    return record;
}

FileRecord recordOf(const std::string& path, const std::vector<uint8_t>& bytes) {
    return {path, bytes.size(), sha256Hex(bytes)};
}

FileRecord recordOfFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string error;
    // The failure shows only in the record: the error text is dropped, and 0 bytes with
    // "unreadable" differs from an empty file, which has 0 bytes and a real digest.
    if (!files::readFileBytes(path, bytes, error)) return {path, 0, "unreadable"};
    return recordOf(path, bytes);
}

std::string runReportJson(const RunRecord& record, const std::vector<TerminalReport>& reports) {
    JsonWriter json;
    json.beginObject();
    json.key("tavctl").value(tavctlVersion());
    json.key("command").value(record.command);
    json.key("started").value(record.started);
    json.key("dryRun").value(record.dryRun);
    json.key("site");
    record.siteFile.empty() ? json.null() : json.value(record.siteFile);
    if (!record.onlyFailed.empty()) json.key("onlyFailed").value(record.onlyFailed);
    // The single package is written only along with prompts; without them `record.package` is
    // ignored, even if set.
    if (!record.prompts.empty()) {
        json.key("prompts").beginArray();
        for (const FileRecord& prompt : record.prompts) writeFile(json, prompt);
        json.endArray();
        json.key("package");
        writeFile(json, record.package);
    }
    json.key("terminals").beginArray();
    for (size_t i = 0; i < reports.size(); ++i) {
        json.beginObject();
        writeReportMembers(json, reports[i]);
        if (!reports[i].backupFolder.empty()) json.key("backup").value(reports[i].backupFolder);
        // Packages pair with reports by index, so both lists must keep the same order. Reports
        // past the end of a shorter list get no "package" member.
        if (i < record.packages.size()) {
            json.key("package");
            writeFile(json, record.packages[i]);
        }
        json.endObject();
    }
    json.endArray();
    if (record.count) {
        writeCountMembers(json, *record.count);
    } else {
        countMembers(json, reports, record.dryRun);
    }
    json.endObject();
    return json.text() + "\n";
}

std::string runReportText(const RunRecord& record, const std::vector<TerminalReport>& reports) {
    std::string text = "tavctl " + std::string(tavctlVersion()) + " " + record.command +
                       (record.dryRun ? " --dry-run" : "") + "\n";
    text += "started      " + record.started + "\n";
    text += "site         " + (record.siteFile.empty() ? "--terminal" : record.siteFile) + "\n";
    if (!record.onlyFailed.empty()) text += "only failed  " + record.onlyFailed + "\n";
    for (size_t slot = 0; slot < record.prompts.size(); ++slot) {
        // Pads to 13 characters, as the other labels are, while the slot number has one digit: 7
        // for "prompt ", 1 for the digit, 5 spaces.
        const std::string label = "prompt " + std::to_string(slot + 1) + "     ";
        text += fileLine(label.c_str(), record.prompts[slot]);
    }
    if (!record.prompts.empty()) text += fileLine("package      ", record.package);
    text += "\n";
    const ReportColumns columns = reportColumns(reports);
    for (size_t i = 0; i < reports.size(); ++i) {
        text += reportLine(reports[i], columns.name, columns.address) + "\n";
        // A committed terminal's line names its backup already.
        if (!reports[i].done && !reports[i].backupFolder.empty()) {
            text += "    backup   " + reports[i].backupFolder + "\n";
        }
        if (i < record.packages.size()) text += fileLine("    package  ", record.packages[i]);
    }
    return text + "\n" + runCountLine(record, reports) + "\n";
}

std::string runCountLine(const RunRecord& record, const std::vector<TerminalReport>& reports) {
    // The JSON form makes the same choice between the record's own count and one taken from the
    // reports, so the two must change together.
    return record.count ? record.count->line : countLine(reports, record.dryRun);
}

bool saveRunReport(const std::string& path, const RunRecord& record,
                   const std::vector<TerminalReport>& reports, std::string& error) {
    const std::string text = renderingOf(path)(record, reports);
    return writeWholeFile(path, {text.begin(), text.end()}, error);
}

}  // namespace tavctl
