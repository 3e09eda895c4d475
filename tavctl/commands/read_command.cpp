// tavctl read: one terminal's committed package into a folder.
#include <cstdio>

#include "command.h"
#include "json_writer.h"
#include "package_files.h"
#include "site_key.h"
#include "slot_names.h"
#include "terminal_options.h"
#include "terminal_read.h"

namespace tavctl {
namespace {

// The help's "3 s + 857 s" is the default time-out's.
static_assert(kDefaultReadTimeoutMs == 3000, "read --help says \"3 s + 857 s\"");

struct ReadSettings {
    std::string terminal;
    unsigned timeoutMs = kDefaultReadTimeoutMs;
    unsigned busyWaitMs = kDefaultBusyWaitMs;
    bool json = false;
    std::string keyFile;
    std::vector<std::string> operands;  // OUTDIR
};

const char kReadHelp[] =
    R"(Usage: tavctl read --terminal TERMINAL [--timeout MS] [--busy-wait MS] [--json]
                   [--key-file FILE] OUTDIR

Reads the wave package a terminal has committed and saves it in OUTDIR
(created when missing):
  package.bin        the package exactly as the terminal holds it
  1-pass-error.wav   one playable WAV per slot the package holds (8000 Hz,
  2-fp-error.wav     8-bit unsigned, mono); a slot the package does not hold
  3-verify-ok.wav    has no file, and such a file left in OUTDIR by an
  4-reverify.wav     earlier read is removed
  5-card-error.wav
  6-bell.wav
A terminal that holds no package sends an empty one: package.bin of 18
bytes and no WAV. Nothing on the terminal changes.

OUTDIR is replaced as a whole: the new files are written into
OUTDIR.tavctl-new beside it and take its place only when all are there, so
a failed or interrupted save leaves the earlier files as they were, never a
mix. The next run removes what an interrupted one left beside OUTDIR. A
folder holding anything but these files (notes, other folders) is refused,
so nothing of yours is ever moved or removed.

TERMINAL is one of
  HOST[:PORT]        TCP; PORT defaults to 7420
  COMn[@BAUD]        a serial port on Windows, COM1 to COM256
  /PATH[@BAUD]       a serial device elsewhere, /dev/ttyUSB0
BAUD is a standard rate from 1200 to 921600, 115200 by default.

Options:
  --terminal TERMINAL  the terminal to read (exactly one)
  --timeout MS         the longest wait for each answer of the terminal, in
                       milliseconds (default %read-timeout.default%)
  --busy-wait MS       how long a terminal busy with another client is asked
                       again, %busy-wait.least% to %busy-wait.most% ms (default %busy-wait.default%); then it is
                       reported "busy with another client"
  --json               the report as one JSON document on standard output
%KEY-FILE%

The read must also keep pace: the piece that takes it through N bytes is
due within the time-out plus twice the time the frames of those N bytes
need on the line (a serial line at its baud rate, TCP at 9600 bit/s, the
slowest line a terminal is reached over, also behind a serial device
server). A slow but steady terminal (a long round trip, a slow line behind
a device server) reads to the end, the largest package within
3 s + 857 s over TCP and 3 s + 71 s at 115200 baud with the default
time-out; one that answers each piece just inside the time-out, slower
than half that pace, is stopped within a few pieces.

The report says where the package went, its size and the time taken, or the
stage that failed (connect, read, save) and why. A terminal whose software
cannot send its package back refuses the read with "bad-request".

Exit status: 0 when the package was saved, 1 when the read failed, 2 on a
usage error.
)";

// The length in seconds is worked out from the size at 8000 bytes a second, so a prompt of 12000
// bytes shows as 1.50 s. The file name is padded to 18 characters to keep the columns in line.
std::string promptLine(const SavedPrompt& prompt) {
    char text[128];
    std::snprintf(text, sizeof text, "  %-18s %6lu bytes  %.2f s\n", prompt.fileName.c_str(),
                  static_cast<unsigned long>(prompt.bytes), prompt.bytes / 8000.0);
    return text;
}

std::string asJson(const ReadOutcome& outcome, const std::string& folder) {
    JsonWriter json;
    // The one terminal still goes into a "terminals" array, the same shape that write and restore
    // print, so a script can walk the output of all three alike.
    json.beginObject().key("command").value("read").key("terminals").beginArray();
    json.beginObject();
    writeReportMembers(json, outcome.report);
    json.key("folder").value(folder);
    json.key("prompts").beginArray();
    for (const SavedPrompt& prompt : outcome.saved) {
        json.beginObject();
        // Slots count from 0 in the program and from 1 in the output: slot 0 is printed as 1,
        // while the label is looked up with the unshifted number.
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

int runRead(const ReadSettings& settings, CommandOutput& output) {
    if (settings.terminal.empty()) return usageError(output, "read: --terminal is missing");
    if (settings.operands.size() != 1) {
        return usageError(output, "read: give exactly one OUTDIR");
    }
    TerminalAddress terminal;
    std::string error;
    if (!parseTerminalAddress(settings.terminal, terminal, error)) {
        return usageError(output, "read: --terminal: " + error);
    }
    if (!loadSiteKey(settings.keyFile, terminal.key, error)) {
        return usageError(output, "read: " + error);
    }
    const std::string& folder = settings.operands[0];
    const ReadOutcome outcome =
        readTerminal(terminal, settings.timeoutMs, folder, settings.busyWaitMs);
    if (settings.json) {
        output.out += asJson(outcome, folder);
    } else {
        output.out += reportLine(outcome.report) + "\n";
        for (const SavedPrompt& prompt : outcome.saved) output.out += promptLine(prompt);
    }
    return outcome.report.done ? kExitOk : kExitFlagged;
}

}  // namespace

Command readCommand() {
    using S = ReadSettings;
    return makeCommand<S>(
        "read", "save the package a terminal holds, and its prompts as WAV files",
        terminalCommandHelp(kReadHelp),
        {options::text<S>("--terminal", &S::terminal), timeoutOption<S>(&S::timeoutMs),
         busyWaitOption<S>(&S::busyWaitMs), options::flag<S>("--json", &S::json),
         options::text<S>("--key-file", &S::keyFile)},
        &runRead);
}

}  // namespace tavctl
