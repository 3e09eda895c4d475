// tavctl read: one terminal's committed package into a folder.
#include <chrono>
#include <cstdio>

#include "commands.h"
#include "json_writer.h"
#include "package_files.h"
#include "slot_names.h"
#include "terminal_access.h"
#include "terminal_report.h"

namespace tavctl {
namespace {

using Clock = std::chrono::steady_clock;

// Ten minutes; the bound also keeps the value well inside `unsigned` when runRead casts it.
constexpr long kLongestTimeoutMs = 600000;

struct ReadOutcome {
    TerminalReport report;
    std::vector<SavedPrompt> saved;
};

// Connects, reads and saves in that order, each step starting only if the one before succeeded. A
// failure is reported under its step's name, and `done` is set only after the save.
ReadOutcome readTerminal(const TerminalAddress& terminal, unsigned timeoutMs,
                         const std::string& folder) {
    ReadOutcome outcome;
    TerminalReport& report = outcome.report;
    report = TerminalReport::of(terminal);
    const Clock::time_point start = Clock::now();
    AccessResult result;
    std::vector<uint8_t> package;
    {
        // The access object lives only in this block, so it is destroyed before the time is taken
        // and before anything is saved. `result` is declared outside because the read's outcome is
        // checked afterwards.
        const std::unique_ptr<TerminalAccess> access = openTerminal(terminal, timeoutMs, result);
        if (!access) {
            report.fail("connect", result.reason);
            return outcome;
        }
        result = access->readPackage(package);
    }
    // Covers connecting, reading and letting go of the terminal, but not the save. A failed read
    // still gets its time; a failed connection returns before this line.
    report.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!result.ok()) {
        report.fail("read", result.reason);
        return outcome;
    }
    report.bytes = package.size();
    std::string error;
    if (!savePackage(package, folder, outcome.saved, error)) {
        report.fail("save", error);
        return outcome;
    }
    report.done = true;
    report.outcome = "read";
    report.detail = "-> " + folder;
    return outcome;
}

// One byte is one sample at 8000 Hz, so 12000 bytes show as 1.50 s.
std::string promptLine(const SavedPrompt& prompt) {
    char text[128];
    std::snprintf(text, sizeof text, "  %-18s %6lu bytes  %.2f s\n", prompt.fileName.c_str(),
                  static_cast<unsigned long>(prompt.bytes), prompt.bytes / 8000.0);
    return text;
}

std::string asJson(const ReadOutcome& outcome, const std::string& folder) {
    JsonWriter json;
    // The terminal is wrapped in a "terminals" array although a read has exactly one.
    json.beginObject().key("command").value("read").key("terminals").beginArray();
    json.beginObject();
    writeReportMembers(json, outcome.report);
    json.key("folder").value(folder);
    json.key("prompts").beginArray();
    for (const SavedPrompt& prompt : outcome.saved) {
        json.beginObject();
        // `slot` counts from zero, as the index into kSlotNames below needs; the output counts
        // from one, so slot 0 is written as 1.
        json.key("slot").value(prompt.slot + 1);
        json.key("label").value(kSlotNames[prompt.slot].label);
        json.key("file").value(prompt.fileName);
        json.key("bytes").value(static_cast<uint64_t>(prompt.bytes));
        json.key("seconds").value(prompt.bytes / 8000.0, 3);
        json.endObject();
    }
    json.endArray().endObject().endArray().endObject();
    return json.text() + "\n";
}

}  // namespace

// Checks all arguments before the terminal is contacted, so a usage error leaves both it and the
// folder untouched.
int runRead(const ParsedArguments& arguments, CommandOutput& output) {
    if (!arguments.has("--terminal")) return usageError(output, "read: --terminal is missing");
    if (arguments.operands.size() != 1) {
        return usageError(output, "read: give exactly one OUTDIR");
    }
    TerminalAddress terminal;
    std::string error;
    if (!parseTerminalAddress(arguments.valueOf("--terminal"), terminal, error)) {
        return usageError(output, "read: --terminal: " + error);
    }
    long timeoutMs = 0;
    const std::string timeout = arguments.valueOf("--timeout", "3000");
    try {
        size_t used = 0;
        timeoutMs = std::stol(timeout, &used);
        // stol stops at the first character that is no digit: "3000ms" gives 3000 with 4 of 6
        // characters used. Zero marks such input as bad, and the range check below refuses it.
        if (used != timeout.size()) timeoutMs = 0;
    } catch (const std::exception&) {
        // stol throws on text without a leading number and on values too large for a long; both
        // end in the same usage error.
        timeoutMs = 0;
    }
    if (timeoutMs < 1 || timeoutMs > kLongestTimeoutMs) {
        return usageError(output, "read: bad --timeout \"" + timeout + "\" (1 to 600000 ms)");
    }
    const std::string& folder = arguments.operands[0];
    const ReadOutcome outcome = readTerminal(terminal, static_cast<unsigned>(timeoutMs), folder);
    if (arguments.has("--json")) {
        output.out += asJson(outcome, folder);
    } else {
        output.out += reportLine(outcome.report) + "\n";
        for (const SavedPrompt& prompt : outcome.saved) output.out += promptLine(prompt);
    }
    // A failed connection, read or save exits as flagged, whichever output form was chosen.
    return outcome.report.done ? kExitOk : kExitFlagged;
}

}  // namespace tavctl
