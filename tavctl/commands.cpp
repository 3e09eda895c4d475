/*
 * Holds the table of commands and runs the one the user names. Each entry of allCommands ties a
 * name to its summary, help text, accepted options and function, and the overview, the lookup and
 * the parsing all work from that table. runTavctl deals with help and version first, then finds
 * the command, parses the rest with that command's options and calls its function. Text gathers in
 * CommandOutput, and the return value is the exit status.
 */
#include "commands.h"

#include "help_texts.h"
#include "version.h"

namespace tavctl {
namespace {

std::string overview() {
    std::string list;
    for (const Command& command : allCommands()) {
        std::string name = command.name;
        // Pads the names so the summaries line up: "check" gets three spaces, "restore" one. A
        // name of 8 letters would touch its summary, and a longer one would be cut.
        name.resize(8, ' ');
        list += "  " + name + command.summary + "\n";
    }
    std::string text = kOverviewHelp;
    const std::string marker = "%COMMANDS%\n";
    // kOverviewHelp must contain the marker: otherwise find gives npos and replace throws. The
    // marker includes its line break because each list line brings its own.
    text.replace(text.find(marker), marker.size(), list);
    return text;
}

// The options of the commands that run a job per terminal (write and
// restore): what their shared command-line part and job pool read, and `own`.
std::vector<OptionRule> jobOptions(std::initializer_list<OptionRule> own) {
    std::vector<OptionRule> rules = {
        {"--terminal", true, true},   {"--terminals", true, false},  {"--jobs", true, false},
        {"--busy-wait", true, false}, {"--timeout", true, false},    {"--play", false, false},
        {"--verify", false, false},   {"--dry-run", false, false},   {"--json", false, false},
        {"--report", true, false},    {"--only-failed", true, false}};
    // The command's own rules go last, and findSpec takes the first match, so one that repeats a
    // shared name would have no effect.
    rules.insert(rules.end(), own);
    return rules;
}

const Command* findCommand(const std::string& name) {
    for (const Command& command : allCommands()) {
        if (name == command.name) return &command;
    }
    return nullptr;
}

}  // namespace

const std::vector<Command>& allCommands() {
    // The table is built once and lives until the program ends, so the pointers findCommand
    // returns stay valid. Its order is also the order of the list in the overview.
    static const std::vector<Command> kCommands = {
        {"check",
         "tell what the terminal gets from each prompt file",
         kCheckHelp,
         {{"--json", false, false}},
         &runCheck},
        {"convert",
         "make prompts the terminal plays from any PCM or float WAV recording",
         kConvertHelp,
         {{"--slots", false, false},
          {"--fit", false, false},
          {"--normalize", false, false},
          {"--trim", false, false}},
         &runConvert},
        {"read",
         "save the package a terminal holds, and its prompts as WAV files",
         kReadHelp,
         {{"--terminal", true, false},
          {"--timeout", true, false},
          {"--busy-wait", true, false},
          {"--json", false, false}},
         &runRead},
        {"write", "write six prompts to many terminals, as the dialog's Write does", kWriteHelp,
         jobOptions({{"--backup", true, false}, {"--force", false, false}}), &runWrite},
        {"restore", "write a saved package.bin back to terminals, byte for byte", kRestoreHelp,
         jobOptions({{"--from", true, false}}), &runRestore},
    };
    return kCommands;
}

// Returns the status as well as adding the message, so a caller can report and leave in one return
// statement.
int usageError(CommandOutput& output, const std::string& message) {
    output.err += "tavctl: " + message + "\n";
    return kExitUsage;
}

int runTavctl(const std::vector<std::string>& arguments, CommandOutput& output) {
    if (arguments.empty()) return usageError(output, "no command; see tavctl --help");
    const std::string& first = arguments[0];
    if (first == "--help" || first == "-h" || first == "help") {
        // "help read" and "--help read" print the help of read; a missing or unknown name falls
        // back to the overview, still with kExitOk.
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
    // Skipping the first argument is valid because an empty list has already returned above.
    if (!parseArguments(std::vector<std::string>(arguments.begin() + 1, arguments.end()),
                        command->options, parsed, error)) {
        return usageError(output, first + ": " + error + "; see tavctl " + first + " --help");
    }
    // Checked before run, so asking for help never starts the command. A parse error has already
    // returned by now and takes precedence over help.
    if (parsed.help) {
        output.out += command->help;
        return kExitOk;
    }
    return command->run(parsed, output);
}

}  // namespace tavctl
