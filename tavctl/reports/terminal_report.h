// The outcome of one terminal's job, a read or a write:
// done, or the stage that failed and why, with the bytes moved and the time
// taken. One line of text per terminal, or one JSON object.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "json_writer.h"
#include "terminal_facts.h"
#include "terminal_address.h"

namespace tavctl {

struct TerminalReport {
    std::string name;
    std::string address;
    bool done = false;
    std::string outcome;      // when done: "read", "committed"
    std::string failedStage;  // when not done: "connect", "read", "save", ...
    std::string reason;
    uint64_t bytes = 0;
    double seconds = 0;
    std::string detail;        // e.g. where the package was saved
    std::string backupFolder;  // where write --backup saved the terminal's package
    // The generation of that backup, and the one that undoes the rollout:
    // taken before the terminal's first write of it, in this run or, with
    // --only-failed, an earlier one (-1: none).
    int backupGeneration = -1;
    int undoGeneration = -1;
    // Not done, yet not known to keep its old package: kNotVerified (the
    // write committed, then the read-back failed or found other bytes) or
    // kMayHaveCommitted (the write-end got no answer); "" for neither.
    std::string uncertain;
    // Not of this run: carried from the earlier report it names, so that a
    // retry's report still holds the whole site.
    std::string earlierReport;
    // With a write's --play: "played", or why the play after the commit failed.
    std::string play;
    // What the job learnt of the terminal: its hardware, the package it held
    // and the plan of the write (status, a dry run, a write that planned).
    std::optional<TerminalFacts> facts;
    bool playFailed() const { return !play.empty() && play != kPlayed; }

    static constexpr const char* kPlayed = "played";
    // A write's outcome where the terminal held the package byte for byte
    // before it: done, and nothing on it changed.
    static constexpr const char* kUnchanged = "unchanged";
    static constexpr const char* kNotVerified = "committed, not verified";
    static constexpr const char* kMayHaveCommitted = "may have committed";
    // The stage of a job that Ctrl-C kept from starting.
    static constexpr const char* kNotStarted = "not started";

    static TerminalReport of(const TerminalAddress& terminal);
    void fail(const std::string& stage, const std::string& why);
    // Not done at `stage`, with the `uncertain` outcome (kNotVerified, kMayHaveCommitted).
    void failUncertain(const std::string& stage, const char* outcome, const std::string& why);
};

// How a failed job's line begins: "FAILED at open", or "not started".
std::string failedAs(const TerminalReport& report);

// "gate-1  10.0.0.21:7420  read  393228 bytes  3.52 s  -> backup/gate-1"
// "gate-3  10.0.0.23:7420  committed, play failed: refused by the terminal ...  25533 bytes  0.10
// s" "gate-2  10.0.0.22:7420  FAILED at connect: cannot connect to 10.0.0.22:7420  (0 bytes  0.00
// s)"
// The name and the address are padded to `nameWidth` and `addressWidth`, so
// that the lines of one run stand in columns.
std::string reportLine(const TerminalReport& report, size_t nameWidth = 0, size_t addressWidth = 0);

// The widths that put the lines of `reports` in columns.
struct ReportColumns {
    size_t name = 0;
    size_t address = 0;
};
ReportColumns reportColumns(const std::vector<TerminalReport>& reports);

// The closing count of a run's reports: "2 of 3 terminals committed", with
// "; 1 committed, not verified" and "; 1 may have committed" when there are
// such, or in a dry run "... ready"; when terminals held the package
// already, "3 changed, 46 unchanged, 1 failed" and the same notes.
// `countMembers` writes the same as JSON members ("committed": 2,
// "unchanged": 46 when there are such, "notVerified": 1,
// "mayHaveCommitted": 1, "failed": 0).
std::string countLine(const std::vector<TerminalReport>& reports, bool dryRun);
void countMembers(JsonWriter& json, const std::vector<TerminalReport>& reports, bool dryRun);

// The closing count of a command that counts its terminals otherwise than
// a write does (status): its line, and its JSON members in order.
struct RunCount {
    std::string line;
    std::vector<std::pair<std::string, uint64_t>> figures;
};
void writeCountMembers(JsonWriter& json, const RunCount& count);

// How many of `reports` are done.
size_t doneCount(const std::vector<TerminalReport>& reports);

// The report's members, written into an object the caller has begun.
void writeReportMembers(JsonWriter& json, const TerminalReport& report);

}  // namespace tavctl
