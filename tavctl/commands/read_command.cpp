// tavctl read: one terminal's committed package into a folder.
#include <cstdio>

#include "commands.h"
#include "json_writer.h"
#include "package_files.h"
#include "site_key.h"
#include "slot_names.h"
#include "terminal_read.h"

namespace tavctl {
namespace {

std::string promptLine(const SavedPrompt& prompt) {
    char text[128];
    std::snprintf(text, sizeof text, "  %-18s %6lu bytes  %.2f s\n", prompt.fileName.c_str(),
                  static_cast<unsigned long>(prompt.bytes), prompt.bytes / 8000.0);
    return text;
}

std::string asJson(const ReadOutcome& outcome, const std::string& folder) {
    JsonWriter json;
    json.beginObject().key("command").value("read").key("terminals").beginArray();
    json.beginObject();
    writeReportMembers(json, outcome.report);
    json.key("folder").value(folder);
    json.key("prompts").beginArray();
    for (const SavedPrompt& prompt : outcome.saved) {
        json.beginObject();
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
    if (!loadSiteKey(arguments, terminal.key, error)) return usageError(output, "read: " + error);
    const auto timeoutMs = static_cast<unsigned>(arguments.number("--timeout"));
    const auto busyWaitMs = static_cast<unsigned>(arguments.number("--busy-wait"));
    const std::string& folder = arguments.operands[0];
    const ReadOutcome outcome = readTerminal(terminal, timeoutMs, folder, busyWaitMs);
    if (arguments.has("--json")) {
        output.out += asJson(outcome, folder);
    } else {
        output.out += reportLine(outcome.report) + "\n";
        for (const SavedPrompt& prompt : outcome.saved) output.out += promptLine(prompt);
    }
    return outcome.report.done ? kExitOk : kExitFlagged;
}

}  // namespace tavctl
