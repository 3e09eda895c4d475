// --report FILE of "write" and "restore": the run's record to hand over.
// FILE ending in ".json" gets one JSON document (which --only-failed reads
// back), ".html" a page to open and print (report_html.h); any other name
// gets the same record as text for people. The file is written whole once
// the run ends, also when terminals failed or Ctrl-C cut the run short:
// then it is needed most.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "prompt_outline.h"
#include "terminal_report.h"

namespace tavctl {

struct FileRecord {
    std::string path;  // as given on the command line; "" for the package write builds
    uint64_t bytes = 0;
    std::string sha256;
};

struct RunRecord {
    std::string command;     // "write", "restore"
    bool dryRun = false;     // the terminals were only probed
    std::string started;     // UTC ISO 8601
    std::string siteFile;    // --terminals FILE; "" with --terminal
    std::string onlyFailed;  // the earlier report of --only-failed, or ""
    // write: the six prompts and the one package built from them.
    std::vector<FileRecord> prompts;
    FileRecord package;
    // write: each slot's waveform as the package plays it, for the page.
    std::vector<PromptOutline> outlines;
    // restore: each terminal's package.bin, in the order of the reports.
    std::vector<FileRecord> packages;
    // The closing count of a command that counts otherwise than a write (status).
    std::optional<RunCount> count;
};

// The record's common part, taken as the run begins: the time, the site
// file ("" for terminals given one by one), the earlier report the run
// retries ("" for none) and whether it only probes.
RunRecord beginRunRecord(const char* command, bool dryRun, const std::string& siteFile,
                         const std::string& onlyFailed);

// A file's record from its bytes.
FileRecord recordOf(const std::string& path, const std::vector<uint8_t>& bytes);
// A file's record, read from disk; its digest "unreadable" when it cannot be read.
FileRecord recordOfFile(const std::string& path);

// The record as JSON, or as text, with a line or an object per terminal.
std::string runReportJson(const RunRecord& record, const std::vector<TerminalReport>& reports);
std::string runReportText(const RunRecord& record, const std::vector<TerminalReport>& reports);
// The run's closing count as every form of the report says it: the
// command's own (status), else a write's.
std::string runCountLine(const RunRecord& record, const std::vector<TerminalReport>& reports);

// Saves the record whole in `path`, in the form its name asks for; false
// with `error` when it cannot be saved.
bool saveRunReport(const std::string& path, const RunRecord& record,
                   const std::vector<TerminalReport>& reports, std::string& error);

}  // namespace tavctl
