// tavctl convert: recordings into prompts the terminal plays, one at a time
// or the six slots at once.
#include <filesystem>
#include <system_error>

#include "command.h"
#include "interrupt_guard.h"
#include "prompt_convert.h"
#include "same_file.h"
#include "silence_trim.h"
#include "slot_names.h"
#include "utf8_path.h"
#include "whole_file.h"

namespace tavctl {
namespace {

// The help states these figures in words.
static_assert(audio::kTrimThresholdDb == 12 && audio::kTrimBelowWordsDb == 40,
              "convert --help says \"12 dB over the noise floor or 40 dB or more under\"");

// slots decides how the operands are read and how many requests come of them; the other three
// flags are copied unchanged into each request.
struct ConvertSettings {
    bool slots = false;
    bool fit = false;
    bool normalize = false;
    bool trim = false;
    std::vector<std::string> operands;  // RECORDING PROMPT, or six recordings and OUTDIR
};

// Only the two trim figures are held to the code, by the static_assert above; the others have to
// be kept right by hand. Some follow from each other: from -18 LUFS up to the ceiling of -1 dBTP
// is the 17 dB stated for speech's peaks, and 65535 samples at 8000 Hz last 8.19 s.
const char kConvertHelp[] =
    R"(Usage: tavctl convert [--fit] [--normalize] [--trim] RECORDING PROMPT
       tavctl convert --slots [--fit] [--normalize] [--trim] RECORDING x6 OUTDIR

Makes a prompt the terminal plays right, 8000 Hz 8-bit unsigned mono PCM,
from a recording of 8000 to 192000 Hz:
  WAV      PCM of 8, 16, 24 or 32 bits, 32- or 64-bit float, any number of
           channels, plain or WAVE_FORMAT_EXTENSIBLE; mu-law, A-law, IMA
           or Microsoft ADPCM, MP3; RF64 too
  MP3, M4A (AAC), FLAC, Ogg Vorbis, Opus, AIFF and AIFF-C
Anything else is refused with a line that says what the file is. The
channels are mixed to mono, the rate is lowered with an anti-alias filter
(nothing above 4000 Hz folds back into the prompt), and the samples go to 8
bits with dither. The recording is read and decoded in blocks, so a long
one takes no more memory than a short one.

A prompt holds at most 65535 samples (8.19 s). A longer result is refused
with its length and nothing is written, unless --fit is given.

With --slots, the six recordings in slot order (Pass Error, FP Error,
Verify OK, Reverify, Card Error, Bell) become 1-pass-error.wav to
6-bell.wav in OUTDIR (created when missing), ready for "tavctl write" or
the dialog.

Options:
  --fit        cut a longer result to 65535 samples, fading its last 50 ms
               out, and say so; the recording is read no further than
               the prompt needs
  --normalize  take off DC and rumble below 150 Hz (a small loudspeaker
               plays nothing down there), then bring each prompt to a
               loudness of -18 LUFS (ITU-R BS.1770) with true peaks at
               most -1 dBTP, so that all prompts sound equally loud:
               loud on a small loudspeaker, 29 LU above the 8-bit noise
               floor, with 17 dB up to the ceiling for speech's peaks. A
               click is lowered on its own; a prompt whose peaks keep it
               short of -18 LUFS is reported so.
  --trim       take off the silence or room noise before and after the
               words (in the first 32.8 s), keeping 0.1 s in front and
               0.2 s after; the length limit then applies to what is
               left. Silence is what lies less than 12 dB over the noise
               floor or 40 dB or more under the words' loudest; sound
               shorter than 30 ms (a click) is no word. With --fit,
               reading stops 8.19 s after the prompt's start: the prompt
               is cut there if the sound goes on to it, else it ends 0.2 s
               after the words. A recording with nothing above its noise
               floor is left whole, with a warning
  --slots      convert the six slots at once

Warnings follow a prompt's line, one line each: a recording clipped at
full scale, a prompt quiet enough to sit near the 8-bit noise floor.

A prompt file is written whole or not at all: an earlier file of the same
name stays as it was until the new one is complete. A recording is never
written over: when an output is one of the recordings (by another spelling
of its path or a hard link too), nothing is converted. Each prompt made is
reported on standard output; each failure is one line on standard error.
Ctrl-C stops a conversion at once and writes no prompt.

Exit status: 0 when every prompt was made, 1 when any failed, 2 on a usage
error, 130 when Ctrl-C stopped it.
)";

// The pairs of input and output a command line asks for; false (and a usage
// message) when the operands do not fit.
bool conversions(const ConvertSettings& settings, std::vector<ConvertRequest>& requests,
                 std::string& error) {
    // Only the number of operands is judged here. Whether a recording can be read shows later, in
    // convertPrompt, and counts as a failure (status 1), not as a usage error (status 2).
    const std::vector<std::string>& operands = settings.operands;
    const bool fit = settings.fit;
    const bool normalize = settings.normalize;
    const bool trim = settings.trim;
    if (!settings.slots) {
        if (operands.size() != 2) {
            error = "convert: give one recording and the prompt file to make";
            return false;
        }
        requests.push_back({operands[0], operands[1], fit, normalize, trim});
        return true;
    }
    // Six recordings and the folder make seven operands. The exact count matters, as the last one
    // is taken for the folder: with a recording left out, the slots after it would get the wrong
    // prompts.
    if (operands.size() != proto::wavepkg::kSlotCount + 1) {
        error = "convert --slots: give six recordings in slot order and a folder";
        return false;
    }
    // Joined as a path and not as text, so the result is the same whether or not OUTDIR ends in a
    // separator.
    const std::filesystem::path folder = files::utf8Path(operands.back());
    for (int slot = 0; slot < proto::wavepkg::kSlotCount; ++slot) {
        // All six are made before any is written: six or none.
        requests.push_back({operands[static_cast<size_t>(slot)],
                            files::utf8Text(folder / kSlotNames[slot].fileName), fit, normalize,
                            trim, true});
    }
    return true;
}

// One line for each recording that an output would write over, in the
// prompt file itself or in the part file it is first written to; the
// recordings must outlive every conversion, so none is made then.
std::string overwrites(const std::vector<ConvertRequest>& requests) {
    std::string lines;
    for (const ConvertRequest& reading : requests) {
        // Each recording is held against the outputs of all requests, not just its own: with
        // --slots, the third recording may be the 1-pass-error.wav that the first slot is about to
        // replace.
        for (const ConvertRequest& writing : requests) {
            if (sameFile(reading.input, writing.output) ||
                sameFile(reading.input, writing.output + kPartFileSuffix)) {
                lines += "tavctl: convert: " + reading.input + ": is also the output " +
                         writing.output + "; tavctl convert never writes over a recording\n";
                // One line for a recording is enough, even if it matches more than one output.
                break;
            }
        }
    }
    return lines;
}

// The outcome text must be true where it is called: "no prompt was written" fits only before the
// first write of the six.
int interrupted(CommandOutput& output, const std::string& outcome) {
    output.err += "tavctl: convert: interrupted (Ctrl-C); " + outcome + "\n";
    return kExitInterrupted;
}

// A Ctrl-C during the last writes, which are short and each whole, is
// heeded once they are done: the command still ends interrupted.
int writtenThrough(CommandOutput& output, int status) {
    // Ctrl-C takes the place of the status, so a run with a failed write also ends with 130; the
    // line about that failure stays on the error output.
    if (!InterruptGuard::interrupted()) return status;
    return interrupted(output, "it came as tavctl ended, and each prompt it wrote is whole");
}

// The steps go from those that touch nothing to those that write: the operands, the recordings
// that would be lost, the folder, the conversions and, for --slots, the six files. Each step can
// end the run before the next begins.
int runConvert(const ConvertSettings& settings, CommandOutput& output) {
    std::vector<ConvertRequest> requests;
    std::string error;
    if (!conversions(settings, requests, error)) {
        return usageError(output, error + "; see tavctl convert --help");
    }
    // Stands before the folder is created and before any conversion, so a refusal leaves the disk
    // as it was.
    const std::string refused = overwrites(requests);
    if (!refused.empty()) {
        output.err += refused;
        return kExitFlagged;
    }
    if (settings.slots) {
        std::error_code failure;
        const std::string& folder = settings.operands.back();
        std::filesystem::create_directories(files::utf8Path(folder), failure);
        // The result is judged by whether the folder is there now, not by what create_directories
        // reports. A folder that existed before is fine, while a plain file of that name is
        // refused. Passing an error_code keeps both calls from throwing on a file system error.
        if (!std::filesystem::is_directory(files::utf8Path(folder), failure)) {
            output.err += "tavctl: convert: cannot create the folder " + folder + "\n";
            return kExitFlagged;
        }
    }
    // Ctrl-C stops the conversion under way between two of its blocks; what
    // was made is not written.
    const InterruptGuard guard;
    // A failure sets the status and the loop goes on, so one run names each of the six recordings
    // that cannot be converted.
    int status = kExitOk;
    std::vector<ConvertOutcome> held;
    for (const ConvertRequest& request : requests) {
        // Here nothing has been written yet: without --slots there is a single request and this
        // comes before it, and with --slots the results are still held in memory.
        if (InterruptGuard::interrupted()) return interrupted(output, "no prompt was written");
        ConvertOutcome outcome = convertPrompt(request);
        if (outcome.interrupted) return interrupted(output, "no prompt was written");
        if (outcome.ok) {
            output.out += outcome.message + "\n";
            for (const std::string& warning : outcome.warnings) {
                output.out += request.input + ": warning: " + warning + "\n";
            }
        } else {
            output.err += "tavctl: convert: " + request.input + ": " + outcome.message + "\n";
            status = kExitFlagged;
        }
        // Comes last because the move empties the outcome, whose message and warnings are read
        // above. Failed outcomes are held too, which keeps held[i] in step with requests[i].
        if (request.hold) held.push_back(std::move(outcome));
    }
    // Nothing held means the single form, whose prompt convertPrompt has already dealt with; the
    // writing below is for --slots only.
    if (held.empty()) return writtenThrough(output, status);
    // The last point at which Ctrl-C can still leave all six unwritten. Once the loop below has
    // begun, it is looked at only after the last file.
    if (InterruptGuard::interrupted()) return interrupted(output, "no prompt was written");
    if (status != kExitOk) {
        output.err +=
            "tavctl: convert --slots: no prompt was written; the six are made "
            "together or not at all\n";
        return status;
    }
    // Reached only when all six conversions succeeded, so each held outcome has a finished file. A
    // failed write is reported with its own error and turns the status to 1.
    for (size_t slot = 0; slot < held.size(); ++slot) {
        if (!writeWholeFile(requests[slot].output, held[slot].file, error)) {
            output.err += "tavctl: convert: " + error + "\n";
            status = kExitFlagged;
        }
    }
    return writtenThrough(output, status);
}

}  // namespace

Command convertCommand() {
    using S = ConvertSettings;
    // Each row ties an option's name to the field it sets. makeCommand takes the shapes for
    // reading the command line from this same table, so an option is declared in one place; only
    // its help lines are written separately.
    return makeCommand<S>(
        "convert",
        "make prompts the terminal plays from WAV, MP3, M4A, FLAC, Ogg, Opus or AIFF recordings",
        kConvertHelp,
        {options::flag<S>("--slots", &S::slots), options::flag<S>("--fit", &S::fit),
         options::flag<S>("--normalize", &S::normalize), options::flag<S>("--trim", &S::trim)},
        &runConvert);
}

}  // namespace tavctl
