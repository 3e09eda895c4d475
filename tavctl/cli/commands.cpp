/*
 * Turns the program's arguments into one action: printing the overview, a command's help or the
 * version, or handing the remaining arguments to the command named first. Both the overview and
 * the lookup walk allCommands(), so a command added there is listed and found without a change
 * here. Text for the user is collected in the CommandOutput passed in, and the return value is the
 * exit status.
 */
#include "commands.h"

#include "version.h"

namespace tavctl {
namespace {

const char kOverviewHelp[] =
    R"(Usage: tavctl COMMAND [OPTIONS] [ARGUMENTS]
       tavctl --version

The command-line companion of the Tavrolin dialog for sites with many
terminals. It builds what it sends with the dialog's own rules.

Commands:
%COMMANDS%
Run "tavctl COMMAND --help" for a command's options.

"write" refuses, before it touches any terminal, a prompt that "check"
flags format, no-tag, cut or short (--force writes it anyway, as the dialog
would), and "write --dry-run" opens each terminal and writes nothing.
"restore" writes a folder saved by "read" or "write --backup" back, byte
for byte, also one that holds fewer than six prompts.

Exit status: 0 when everything went well, 1 when a file was flagged or a
terminal's job failed, 2 when the command line is wrong, 130 when Ctrl-C
stopped "check" or "convert". Errors are one line on standard error.
)";

std::string overview() {
    std::string list;
    for (const Command& command : allCommands()) {
        std::string name = command.name;
        // Pads the name to the summaries' column: "read" gets four spaces. A name over 8
        // characters would be cut.
        name.resize(8, ' ');
        list += "  " + name + command.summary + "\n";
    }
    std::string text = kOverviewHelp;
    const std::string marker = "%COMMANDS%\n";
    // The marker includes its newline because the list already ends in one. Were the marker gone
    // from the text, find would give npos and replace would throw std::out_of_range.
    text.replace(text.find(marker), marker.size(), list);
    return text;
}

const Command* findCommand(const std::string& name) {
    for (const Command& command : allCommands()) {
        if (name == command.name) return &command;
    }
    return nullptr;
}

}  // namespace

int runTavctl(const std::vector<std::string>& arguments, CommandOutput& output) {
    if (arguments.empty()) return usageError(output, "no command; see tavctl --help");
    const std::string& first = arguments[0];
    if (first == "--help" || first == "-h" || first == "help") {
        // An unknown name after help falls back to the overview and still exits with kExitOk.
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
    return command->run(std::vector<std::string>(arguments.begin() + 1, arguments.end()), output);
}

}  // namespace tavctl
