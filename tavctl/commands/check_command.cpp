// tavctl check: each file through the dialog's rules, as text or JSON.
#include <cstdio>

#include "command.h"
#include "file_signature.h"
#include "interrupt_guard.h"
#include "json_writer.h"
#include "prompt_check.h"
#include "slot_names.h"

namespace tavctl {
namespace {

// One run's options. The run that makeCommand builds starts from a fresh object each time, so the
// defaults here are what an option left out means.
struct CheckSettings {
    bool json = false;
    // readCommandLine fills a field of this name in the settings of whichever command it reads
    // for, so it cannot be renamed here alone.
    std::vector<std::string> operands;  // the prompt files
};

// The figures are plain text, not built from constants, so a changed limit has to be changed here
// by hand. They depend on each other: 65535 bytes, at one byte a sample and 8000 samples a second,
// last 8.19 s.
const char kCheckHelp[] =
    R"(Usage: tavctl check [--json] PROMPT...

Tells, for each WAV file, what a terminal gets from it when the dialog (or
tavctl) writes it, and whether that is what the terminal plays. Give the six
prompts in slot order (Pass Error, FP Error, Verify OK, Reverify, Card Error,
Bell) to see them by slot name, or any list of files.

For each file:
  data tag   found or not, and where; the package takes the bytes after the
             first "data" and its 32-bit length, wherever it stands
  sent       the sample bytes sent, after the cut to 65535 bytes, and their
             playing time at 8000 Hz
  format     the rate, bits, channels and encoding its header states

A file is flagged, with a line that says what to do, when:
  unreadable  it cannot be read
  refused     the dialog refuses it: empty, or longer than 786432 bytes
  no-tag      it has no "data" tag: the slot is sent empty
  cut         its data is longer than 65535 bytes (8.19 s): the rest is cut
  short       it ends before the data it states: the rest is sent as zeros
  format      it is not 8000 Hz 8-bit unsigned mono PCM: it plays as noise;
              a file that is no WAV file is named (MP3, M4A, Ogg, FLAC, AIFF)

A file in another format is told to be converted (tavctl convert), with
--fit when the recording itself, by its own header, is longer than a
prompt holds; only a file already in the terminal's format is told to be
shortened.

Options:
  --json      one JSON document on standard output instead of the text

Ctrl-C stops the check between two files, with no report.

Exit status: 0 when no file is flagged, 1 when any is, 2 on a usage error,
130 when Ctrl-C stopped it.
)";

// Six files are the six slots; any other number is just a list.
const char* slotLabel(size_t index, size_t count) {
    // The number of paths given decides, not how many could be read, so an unreadable file among
    // six leaves the labels of the others in place. For any other count kSlotNames is not looked
    // into, and the index may run past the slots.
    return count == proto::wavepkg::kSlotCount ? kSlotNames[index].label : nullptr;
}

// Gives the one line that asText puts under the path of an accepted file. The file's kind is asked
// first, then the tag, which makes four wordings in all.
std::string details(const PromptCheck& check) {
    // snprintf is told the size, so a line of more than 255 characters is cut short and not
    // written past the end. A longer wording needs a larger buffer.
    char text[256];
    // Another format's bytes hold no data tag of a WAV file: what the dialog
    // sends of them is noise, whatever they hold.
    if (!isWaveFile(check.kind)) {
        if (!check.tagFound) {
            return "  " + notAWaveFile(check.kind) + "; the dialog sends the slot empty\n";
        }
        // The string that notAWaveFile returns lives until the end of this statement, which is
        // long enough for snprintf to copy its text.
        std::snprintf(text, sizeof text,
                      "  %s; the dialog sends %lu of its bytes, heard as noise\n",
                      notAWaveFile(check.kind).c_str(), static_cast<unsigned long>(check.sent));
        return text;
    }
    if (!check.tagFound) {
        std::snprintf(text, sizeof text, "  no data tag, nothing sent; format %s\n",
                      wavfile::describeFormat(check.format).c_str());
    } else {
        std::snprintf(
            text, sizeof text, "  data tag at %lu, %lu bytes sent, %.2f s at 8000 Hz; format %s\n",
            static_cast<unsigned long>(check.tagOffset), static_cast<unsigned long>(check.sent),
            check.seconds(), wavfile::describeFormat(check.format).c_str());
    }
    return text;
}

std::string asText(const PromptCheck& check, const char* label) {
    std::string text = label ? std::string(label) + ": " + check.path + "\n" : check.path + "\n";
    // A file that is not accepted gets only its path and its flags: the details speak of bytes
    // sent, and the dialog sends none of a file it refuses.
    if (check.accepted) text += details(check);
    for (const PromptFlag& flag : check.flags) {
        text += "  ! " + std::string(flag.code) + ": " + flag.message + "\n";
    }
    // Rests on the same test as the count in runCheck, so a file shown as ok is not among the
    // flagged.
    if (check.flags.empty()) text += "  ok\n";
    return text;
}

// Writes one element of the "files" array. The same top-level keys are written for each file, with
// null where there is nothing to tell, so a script can look one up without asking first whether it
// is there.
void writeJson(JsonWriter& json, const PromptCheck& check, const char* label) {
    json.beginObject();
    json.key("path").value(check.path);
    json.key("slot");
    if (label) {
        json.value(label);
    } else {
        json.null();
    }
    json.key("size").value(static_cast<uint64_t>(check.size));
    json.key("accepted").value(check.accepted);
    json.key("dataTag").value(check.tagFound);
    json.key("tagOffset");
    // Null and not 0 when there is no tag, since 0 would read as a tag at the very start of the
    // file.
    if (check.tagFound) {
        json.value(static_cast<uint64_t>(check.tagOffset));
    } else {
        json.null();
    }
    json.key("statedBytes").value(static_cast<uint64_t>(check.stated));
    json.key("sentBytes").value(static_cast<uint64_t>(check.sent));
    json.key("zeroFilledBytes").value(static_cast<uint64_t>(check.zeroFilled));
    json.key("seconds").value(check.seconds(), 3);
    json.key("fileType");
    if (check.kind.name) {
        json.value(check.kind.name);
    } else {
        json.null();
    }
    json.key("recordedSeconds");
    // A negative length is written as null; 0 is a length like any other and stays a number.
    if (check.recordedSeconds >= 0) {
        json.value(check.recordedSeconds, 3);
    } else {
        json.null();
    }
    json.key("format").beginObject();
    json.key("stated").value(check.format.stated);
    // With no stated format the object holds "stated": false and nothing else, so a reader has to
    // look at that key before the other four.
    if (check.format.stated) {
        json.key("sampleRate").value(static_cast<uint64_t>(check.format.sampleRate));
        json.key("bits").value(static_cast<uint64_t>(check.format.sampleBits));
        json.key("channels").value(static_cast<uint64_t>(check.format.channels));
        json.key("encoding").value(wavfile::encodingName(check.format.encoding));
    }
    json.endObject();
    json.key("flags").beginArray();
    for (const PromptFlag& flag : check.flags) {
        json.beginObject().key("code").value(flag.code).key("message").value(flag.message);
        json.endObject();
    }
    json.endArray();
    json.endObject();
}

// Works in two passes: it checks the paths in order, then builds the report. checks[i] belongs to
// paths[i], which is why the index alone is enough for slotLabel.
int runCheck(const CheckSettings& settings, CommandOutput& output) {
    const std::vector<std::string>& paths = settings.operands;
    if (paths.empty()) return usageError(output, "check: no prompt file given");
    // Ctrl-C stops the check between two files, and no report is given: a
    // part of one would read as the whole.
    const InterruptGuard guard;
    std::vector<PromptCheck> checks;
    size_t flagged = 0;
    for (const std::string& path : paths) {
        // Asked before each file, so a check under way is finished first and the message below
        // counts whole checks.
        if (InterruptGuard::interrupted()) break;
        checks.push_back(checkPrompt(path));
        // Counts files, not flags: a file that is both cut and in a wrong format adds 1.
        if (!checks.back().flags.empty()) ++flagged;
    }
    // Asked again because Ctrl-C may come during the last file, when the loop ends by itself. The
    // message can then say "after 6 of 6 files".
    if (InterruptGuard::interrupted()) {
        output.err += "tavctl: check: interrupted (Ctrl-C) after " + std::to_string(checks.size()) +
                      " of " + std::to_string(paths.size()) + " files; no report\n";
        return kExitInterrupted;
    }
    if (settings.json) {
        JsonWriter json;
        json.beginObject().key("files").beginArray();
        for (size_t i = 0; i < checks.size(); ++i)
            writeJson(json, checks[i], slotLabel(i, paths.size()));
        json.endArray().key("flagged").value(static_cast<uint64_t>(flagged)).endObject();
        output.out += json.text() + "\n";
    } else {
        for (size_t i = 0; i < checks.size(); ++i) {
            output.out += asText(checks[i], slotLabel(i, paths.size()));
        }
        // Six files with two flagged end in "6 files, 2 flagged" and exit status 1; a single good
        // file ends in "1 file, none flagged" and 0.
        output.out +=
            std::to_string(checks.size()) + (checks.size() == 1 ? " file, " : " files, ") +
            (flagged == 0 ? std::string("none flagged") : std::to_string(flagged) + " flagged") +
            "\n";
    }
    return flagged == 0 ? kExitOk : kExitFlagged;
}

}  // namespace

Command checkCommand() {
    // A new option needs a row in this table, a field in CheckSettings for the row to fill, and
    // its lines in the help text.
    return makeCommand<CheckSettings>(
        "check", "tell what the terminal gets from each prompt file", kCheckHelp,
        {options::flag<CheckSettings>("--json", &CheckSettings::json)}, &runCheck);
}

}  // namespace tavctl
