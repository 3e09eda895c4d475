/*
 * Reads a JSON report back and answers questions about its terminals. Loading comes first: it
 * reads, parses and checks the run, and the lookup by name relies on that check having found a
 * terminals array. The remaining functions take one terminal's object and tolerate missing or
 * mistyped members by falling back to an empty text, zero or -1. Found objects are pointers into
 * the loaded report, so it must outlive them.
 */
#include "earlier_report.h"

#include <vector>

#include "bounded_file.h"
#include "terminal_name.h"

namespace tavctl {
namespace {

// The error is left as the rest of a sentence ("cannot be read ..."), because loadEarlierReport
// puts the path in front; checkRun words its errors the same way.
bool readReport(const std::string& path, std::string& text, std::string& error) {
    std::vector<uint8_t> bytes;
    std::string reason;
    switch (readFileAtMost(path, kLargestJson, bytes, reason)) {
        case BoundedRead::Unreadable:
            error = "cannot be read (" + reason + ")";
            return false;
        case BoundedRead::TooLarge:
            error = "is too large for a report (over " + std::to_string(kLargestJson) + " bytes)";
            return false;
        case BoundedRead::Read:
            break;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}

// Null both for a missing member and for one of another kind. The pointer refers into the object
// and lasts no longer than it.
const std::string* stringMember(const JsonValue& object, const char* name) {
    const JsonValue* member = object.member(name);
    return member && member->kind == JsonValue::Kind::String ? &member->text : nullptr;
}

// The report's run: of `command`, not a dry run, with its terminals.
bool checkRun(const JsonValue& report, const std::string& command, std::string& error) {
    // The null tests must come before the command is compared, as that dereferences it. A report
    // without "dryRun", or with one that is not a boolean, passes as a real run.
    const std::string* ran = stringMember(report, "command");
    const JsonValue* terminals = report.member("terminals");
    const JsonValue* dryRun = report.member("dryRun");
    if (ran == nullptr || terminals == nullptr || terminals->kind != JsonValue::Kind::Array) {
        error = "is not a report of tavctl";
    } else if (*ran != command) {
        error = "is the report of a " + *ran + ", not of a " + command;
    } else if (dryRun && dryRun->kind == JsonValue::Kind::Boolean && dryRun->boolean) {
        error = "is the report of a dry run, which committed nothing";
    } else {
        return true;
    }
    return false;
}

// The member `name` when it is a number from 0 to `largest`, else
// `otherwise`: a report's figures are never negative, and one past what its
// field holds (a byte count past what a double holds exactly) counts as none.
double numberOf(const JsonValue& object, const char* name, double largest, double otherwise) {
    const JsonValue* member = object.member(name);
    const bool inRange = member && member->kind == JsonValue::Kind::Number && member->number >= 0 &&
                         member->number <= largest;
    return inRange ? member->number : otherwise;
}

// Small enough for a 32-bit int, so the cast in generationOf cannot overflow.
constexpr double kLargestGeneration = 1e9;
constexpr double kLargestByteCount = 9007199254740992.0;  // 2^53
constexpr double kLongestSeconds = 1e9;

int generationOf(const JsonValue& object, const char* name) {
    return static_cast<int>(numberOf(object, name, kLargestGeneration, -1));
}

}  // namespace

bool loadEarlierReport(const std::string& path, const std::string& command, JsonValue& report,
                       std::string& error) {
    std::string text;
    std::string why;
    // Each step runs only if the one before succeeded, so `why` holds the reason of the first that
    // failed.
    bool loaded = readReport(path, text, why);
    if (loaded && !parseJson(text, report, why)) {
        why = "is not JSON: " + why;
        loaded = false;
    }
    if (loaded && checkRun(report, command, why)) return true;
    error = path + " " + why;
    return false;
}

const JsonValue* reportedTerminal(const JsonValue& report, const std::string& path,
                                  const std::string& name, std::string& error) {
    // The member is dereferenced unchecked: the report must have passed loadEarlierReport.
    for (const JsonValue& terminal : report.member("terminals")->items) {
        const std::string* named = stringMember(terminal, "name");
        // Both names go through folderKey, so spellings it treats as the same folder match. The
        // first match wins when a name occurs twice.
        if (named != nullptr && folderKey(*named) == folderKey(name)) return &terminal;
    }
    error =
        path + " does not hold the terminal \"" + name + "\"; is it the report of another site?";
    return nullptr;
}

// A boolean "ok" decides alone, even against the outcome's text. Without it the first nine
// characters must be "committed", so longer outcomes beginning that way count and an empty or
// shorter one does not.
bool reportedOk(const JsonValue& terminal) {
    const JsonValue* ok = terminal.member("ok");
    if (ok != nullptr && ok->kind == JsonValue::Kind::Boolean) return ok->boolean;
    const std::string* outcome = stringMember(terminal, "outcome");
    return outcome != nullptr && outcome->compare(0, 9, "committed") == 0;
}

int reportedUndoGeneration(const JsonValue& terminal) {
    return generationOf(terminal, "undoGeneration");
}

namespace {

std::string textOf(const JsonValue& object, const char* name) {
    const std::string* text = stringMember(object, name);
    return text ? *text : "";
}

}  // namespace

TerminalReport carriedReport(const JsonValue& terminal, const std::string& path) {
    TerminalReport report;
    report.name = textOf(terminal, "name");
    report.address = textOf(terminal, "address");
    report.done = reportedOk(terminal);
    const std::string outcome = textOf(terminal, "outcome");
    if (report.done) {
        report.outcome = outcome;
    } else {
        // Plain "failed" needs no further word; another outcome of a terminal that is not ok is
        // kept as uncertain, and a missing one leaves that empty.
        if (outcome != "failed") report.uncertain = outcome;
        report.failedStage = textOf(terminal, "stage");
        report.reason = textOf(terminal, "reason");
    }
    report.play = textOf(terminal, "play");
    report.bytes = static_cast<uint64_t>(numberOf(terminal, "bytes", kLargestByteCount, 0));
    report.seconds = numberOf(terminal, "seconds", kLongestSeconds, 0);
    report.backupFolder = textOf(terminal, "backup");
    report.backupGeneration = generationOf(terminal, "backupGeneration");
    report.undoGeneration = generationOf(terminal, "undoGeneration");
    report.earlierReport = textOf(terminal, "earlier");
    // An origin already recorded is kept, so a result carried from report A into B and then read
    // from B still names A; only a terminal without one is marked with this path.
    if (report.earlierReport.empty()) report.earlierReport = path;
    return report;
}

}  // namespace tavctl
