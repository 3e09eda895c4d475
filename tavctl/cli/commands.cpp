#include "commands.h"

#include "busy_retry.h"
#include "help_texts.h"
#include "job_threads.h"
#include "terminal_waits.h"
#include "version.h"

namespace tavctl {
namespace {

std::string overview() {
    std::string list;
    for (const Command& command : allCommands()) {
        std::string name = command.name;
        name.resize(8, ' ');
        list += "  " + name + command.summary + "\n";
    }
    std::string text = kOverviewHelp;
    const std::string marker = "%COMMANDS%\n";
    text.replace(text.find(marker), marker.size(), list);
    return text;
}

// --timeout MS; `unset` is what the command waits when it is not given.
OptionRule timeoutOption(long unset) {
    return numberOption("--timeout", {1, kLongestTimeoutMs, "ms"}, unset);
}

OptionRule busyWaitOption() {
    return numberOption("--busy-wait", {0, kLongestBusyWaitMs, "ms"}, kDefaultBusyWaitMs);
}

// The options of the commands that run a job per terminal (write and
// restore): what their shared command-line part and job pool read, and `own`.
// A timeout of 0 keeps the dialog's own waits.
std::vector<OptionRule> jobOptions(std::initializer_list<OptionRule> own) {
    std::vector<OptionRule> rules = {textsOption("--terminal"),
                                     textOption("--terminals"),
                                     busyWaitOption(),
                                     timeoutOption(0),
                                     numberOption("--jobs", {1, kMostJobs, ""}, kDefaultJobs),
                                     flagOption("--play"),
                                     flagOrChoiceOption("--verify", "full"),
                                     flagOption("--dry-run"),
                                     flagOption("--json"),
                                     textOption("--report"),
                                     textOption("--only-failed"),
                                     textOption("--key-file")};
    rules.insert(rules.end(), own);
    return rules;
}

// status: the terminals, the job pool's options and the package wanted.
std::vector<OptionRule> statusOptions() {
    return {textsOption("--terminal"),
            textOption("--terminals"),
            busyWaitOption(),
            timeoutOption(0),
            numberOption("--jobs", {1, kMostJobs, ""}, kDefaultJobs),
            textOption("--package"),
            textOption("--from"),
            flagOption("--json"),
            textOption("--report"),
            textOption("--key-file")};
}

// A command's help with the lines that commands share put in.
std::string helpOf(const char* help) {
    std::string text = help;
    const std::string marker = "%KEY-FILE%\n";
    const size_t at = text.find(marker);
    if (at != std::string::npos) text.replace(at, marker.size(), kKeyFileHelp);
    return text;
}

const Command* findCommand(const std::string& name) {
    for (const Command& command : allCommands()) {
        if (name == command.name) return &command;
    }
    return nullptr;
}

}  // namespace

const std::vector<Command>& allCommands() {
    static const std::vector<Command> kCommands = {
        {"check",
         "tell what the terminal gets from each prompt file",
         kCheckHelp,
         {flagOption("--json")},
         &runCheck},
        {"convert",
         "make prompts the terminal plays from WAV, MP3, M4A, FLAC, Ogg, Opus or AIFF recordings",
         kConvertHelp,
         {flagOption("--slots"), flagOption("--fit"), flagOption("--normalize"),
          flagOption("--trim")},
         &runConvert},
        {"read",
         "save the package a terminal holds, and its prompts as WAV files",
         helpOf(kReadHelp),
         {textOption("--terminal"), timeoutOption(kDefaultReadTimeoutMs), busyWaitOption(),
          flagOption("--json"), textOption("--key-file")},
         &runRead},
        {"write", "write six prompts to many terminals, as the dialog's Write does",
         helpOf(kWriteHelp), jobOptions({textOption("--backup"), flagOption("--force")}),
         &runWrite},
        {"restore", "write a saved package.bin back to terminals, byte for byte",
         helpOf(kRestoreHelp),
         jobOptions({textOption("--from"), textOption("--undo"), flagOption("--any-terminal"),
                     numberOption("--generation", {0, 999999999, ""}, -1)}),
         &runRestore},
        {"status", "tell which package each terminal holds, and whether it is the one wanted",
         helpOf(kStatusHelp), statusOptions(), &runStatus},
    };
    return kCommands;
}

int usageError(CommandOutput& output, const std::string& message) {
    output.err += "tavctl: " + message + "\n";
    return kExitUsage;
}

int runTavctl(const std::vector<std::string>& arguments, CommandOutput& output) {
    if (arguments.empty()) return usageError(output, "no command; see tavctl --help");
    const std::string& first = arguments[0];
    if (first == "--help" || first == "-h" || first == "help") {
        const Command* command = arguments.size() > 1 ? findCommand(arguments[1]) : nullptr;
        output.out += command ? command->help : overview();
        return kExitOk;
    }
    if (first == "--version") {
        output.out += std::string("tavctl ") + tavctlVersion() + "\n";
        return kExitOk;
    }
    const Command* command = findCommand(first);
    if (command == nullptr) {
        return usageError(output, "unknown command \"" + first + "\"; see tavctl --help");
    }
    ParsedArguments parsed;
    std::string error;
    const ArgumentFault fault =
        parseArguments(std::vector<std::string>(arguments.begin() + 1, arguments.end()),
                       command->options, parsed, error);
    if (fault == ArgumentFault::Form) {
        return usageError(output, first + ": " + error + "; see tavctl " + first + " --help");
    }
    if (fault == ArgumentFault::Value) return usageError(output, first + ": " + error);
    if (parsed.help) {
        output.out += command->help;
        return kExitOk;
    }
    return command->run(parsed, output);
}

}  // namespace tavctl
