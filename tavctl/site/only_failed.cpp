/*
 * Narrows the terminals given now to those an earlier JSON report does not show as committed.
 * keepOnlyFailed drives it: loadReport reads the file up to a size limit, parses it and checks
 * which run it tells of, and only then is each terminal looked up by name. The helpers below it
 * put only the end of a sentence into `error`, such as "is not JSON: ...", and keepOnlyFailed sets
 * the option and the path in front.
 */
#include "only_failed.h"

#include "bounded_file.h"
#include "json_reader.h"
#include "terminal_name.h"

namespace tavctl {
namespace {

bool readReport(const std::string& path, std::string& text, std::string& error) {
    std::vector<uint8_t> bytes;
    std::string reason;
    switch (readFileAtMost(path, kLargestReport, bytes, reason)) {
        case BoundedRead::Unreadable:
            error = "cannot be read (" + reason + ")";
            return false;
        case BoundedRead::TooLarge:
            error = "is too large for a report (over " + std::to_string(kLargestReport) + " bytes)";
            return false;
        case BoundedRead::Read:
            break;
    }
    text.assign(bytes.begin(), bytes.end());
    return true;
}

// The pointer leads into `object` itself, so it holds only while that JsonValue lives unchanged. A
// member that is missing and one of another kind both give null.
const std::string* stringMember(const JsonValue& object, const char* name) {
    const JsonValue* member = object.member(name);
    return member && member->kind == JsonValue::Kind::String ? &member->text : nullptr;
}

// The report's run: of `command`, not a dry run, with its terminals.
bool checkRun(const JsonValue& report, const std::string& command, std::string& error) {
    const std::string* ran = stringMember(report, "command");
    const JsonValue* terminals = report.member("terminals");
    const JsonValue* dryRun = report.member("dryRun");
    // Goes first, as the later branches dereference `ran`, and keepOnlyFailed dereferences the
    // "terminals" member without a check of its own once loadReport has returned true.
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

// Whether the report's terminals hold one named `name` (as Windows compares
// folder names), and whether it committed.
bool findTerminal(const JsonValue& terminals, const std::string& name, bool& committed) {
    for (const JsonValue& terminal : terminals.items) {
        const std::string* named = stringMember(terminal, "name");
        // An entry without a name is passed over rather than refused. The first match decides; a
        // second entry of the same name is not looked at.
        if (named == nullptr || folderKey(*named) != folderKey(name)) continue;
        const std::string* outcome = stringMember(terminal, "outcome");
        // Compares the first nine characters only, so an outcome that goes on after "committed"
        // counts as well. A missing outcome, a shorter one or one that starts otherwise leaves the
        // terminal to be written again.
        committed = outcome != nullptr && outcome->compare(0, 9, "committed") == 0;
        return true;
    }
    return false;
}

// REPORT read, parsed and checked to be of a `command` run that wrote.
bool loadReport(const std::string& path, const std::string& command, JsonValue& report,
                std::string& error) {
    std::string text;
    if (!readReport(path, text, error)) return false;
    if (!parseJson(text, report, error)) {
        error = "is not JSON: " + error;
        return false;
    }
    return checkRun(report, command, error);
}

}  // namespace

bool keepOnlyFailed(const ParsedArguments& arguments, const std::string& command,
                    std::vector<TerminalAddress>& terminals, std::string& error) {
    if (!arguments.has("--only-failed")) return true;
    const std::string path = arguments.valueOf("--only-failed");
    JsonValue report;
    if (!loadReport(path, command, report, error)) {
        error = "--only-failed: " + path + " " + error;
        return false;
    }
    // Gathered apart from `terminals`, so that the caller's list is still whole when a later
    // terminal is not found and the function returns false.
    std::vector<TerminalAddress> failed;
    for (const TerminalAddress& terminal : terminals) {
        bool committed = false;
        if (!findTerminal(*report.member("terminals"), terminal.name, committed)) {
            error = "--only-failed: " + path + " does not hold the terminal \"" + terminal.name +
                    "\"; is it the report of another site?";
            return false;
        }
        if (!committed) failed.push_back(terminal);
    }
    // Keeps the order the terminals were given in. The list may now be empty, which is still a
    // success; nothingLeftLine has the words for that.
    terminals = failed;
    return true;
}

std::string nothingLeftLine(const ParsedArguments& arguments) {
    return "every terminal given committed in " + arguments.valueOf("--only-failed") +
           "; nothing to write\n";
}

}  // namespace tavctl
