// tavctl convert: recordings into prompts the terminal plays, one at a time
// or the six slots at once.
#include <filesystem>
#include <system_error>

#include "commands.h"
#include "interrupt_guard.h"
#include "prompt_convert.h"
#include "same_file.h"
#include "slot_names.h"
#include "utf8_path.h"
#include "whole_file.h"

namespace tavctl {
namespace {

// The pairs of input and output a command line asks for; false (and a usage
// message) when the operands do not fit.
bool conversions(const ParsedArguments& arguments, std::vector<ConvertRequest>& requests,
                 std::string& error) {
    const std::vector<std::string>& operands = arguments.operands;
    const bool fit = arguments.has("--fit");
    const bool normalize = arguments.has("--normalize");
    const bool trim = arguments.has("--trim");
    if (!arguments.has("--slots")) {
        if (operands.size() != 2) {
            error = "convert: give one recording and the prompt file to make";
            return false;
        }
        requests.push_back({operands[0], operands[1], fit, normalize, trim});
        return true;
    }
    if (operands.size() != wavepkg::kSlotCount + 1) {
        error = "convert --slots: give six recordings in slot order and a folder";
        return false;
    }
    const std::filesystem::path folder = files::utf8Path(operands.back());
    for (int slot = 0; slot < wavepkg::kSlotCount; ++slot) {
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
        for (const ConvertRequest& writing : requests) {
            if (sameFile(reading.input, writing.output) ||
                sameFile(reading.input, writing.output + kPartFileSuffix)) {
                lines += "tavctl: convert: " + reading.input + ": is also the output " +
                         writing.output + "; tavctl convert never writes over a recording\n";
                break;
            }
        }
    }
    return lines;
}

int interrupted(CommandOutput& output, const std::string& outcome) {
    output.err += "tavctl: convert: interrupted (Ctrl-C); " + outcome + "\n";
    return kExitInterrupted;
}

// A Ctrl-C during the last writes, which are short and each whole, is
// heeded once they are done: the command still ends interrupted.
int writtenThrough(CommandOutput& output, int status) {
    if (!InterruptGuard::interrupted()) return status;
    return interrupted(output, "it came as tavctl ended, and each prompt it wrote is whole");
}

}  // namespace

int runConvert(const ParsedArguments& arguments, CommandOutput& output) {
    std::vector<ConvertRequest> requests;
    std::string error;
    if (!conversions(arguments, requests, error)) {
        return usageError(output, error + "; see tavctl convert --help");
    }
    const std::string refused = overwrites(requests);
    if (!refused.empty()) {
        output.err += refused;
        return kExitFlagged;
    }
    if (arguments.has("--slots")) {
        std::error_code failure;
        const std::string& folder = arguments.operands.back();
        std::filesystem::create_directories(files::utf8Path(folder), failure);
        if (!std::filesystem::is_directory(files::utf8Path(folder), failure)) {
            output.err += "tavctl: convert: cannot create the folder " + folder + "\n";
            return kExitFlagged;
        }
    }
    // Ctrl-C stops the conversion under way between two of its blocks; what
    // was made is not written.
    const InterruptGuard guard;
    int status = kExitOk;
    std::vector<ConvertOutcome> held;
    for (const ConvertRequest& request : requests) {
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
        if (request.hold) held.push_back(std::move(outcome));
    }
    if (held.empty()) return writtenThrough(output, status);
    if (InterruptGuard::interrupted()) return interrupted(output, "no prompt was written");
    if (status != kExitOk) {
        output.err +=
            "tavctl: convert --slots: no prompt was written; the six are made "
            "together or not at all\n";
        return status;
    }
    for (size_t slot = 0; slot < held.size(); ++slot) {
        if (!writeWholeFile(requests[slot].output, held[slot].file, error)) {
            output.err += "tavctl: convert: " + error + "\n";
            status = kExitFlagged;
        }
    }
    return writtenThrough(output, status);
}

}  // namespace tavctl
