// A tavctl command as the program runs it: its name, help and options, and
// its run, which takes the command's own settings, read from the command
// line by the command's table (command_line.h). Each command's file holds
// all of that for its command; nothing else reads its options.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "command_line.h"
#include "option_table.h"

namespace tavctl {

enum ExitStatus : int {
    kExitOk = 0,
    kExitFlagged = 1,  // check flagged a file, or a terminal's job failed
    kExitUsage = 2,    // the command line is wrong
    // Ctrl-C stopped convert or check: 128 + SIGINT, as a shell reports a
    // program that Ctrl-C ended.
    kExitInterrupted = 130,
};

// What a run says: it fills these and returns the exit status; nothing of a
// command prints on its own.
struct CommandOutput {
    std::string out;
    std::string err;
};

// A usage error: one line "tavctl: MESSAGE" on `err`, exit status 2.
int usageError(CommandOutput& output, const std::string& message);

using OptionRule = options::OptionShape;

struct Command {
    const char* name;
    const char* summary;  // one line for the overview
    std::string help;     // the whole text of "tavctl NAME --help"
    std::vector<OptionRule> options;
    // Reads the arguments after the command's name and runs it.
    std::function<int(const std::vector<std::string>& arguments, CommandOutput& output)> run;
};

// The command whose options are `table`, bound to `Settings` (which holds
// its `operands`), and whose run takes the settings read. A wrong form is
// told with the way to the command's help, a wrong value on its own.
template <typename Settings>
Command makeCommand(const char* name, const char* summary, std::string help,
                    std::vector<options::Option<Settings>> table,
                    int (*run)(const Settings& settings, CommandOutput& output)) {
    Command command{name, summary, std::move(help), options::shapesOf(table), nullptr};
    command.run = [name, help = command.help, table = std::move(table), run](
                      const std::vector<std::string>& arguments, CommandOutput& output) {
        Settings settings;
        bool asksHelp = false;
        std::string error;
        const ArgumentFault fault = readCommandLine(arguments, table, settings, asksHelp, error);
        const std::string command = name;
        if (fault == ArgumentFault::Form) {
            return usageError(output,
                              command + ": " + error + "; see tavctl " + command + " --help");
        }
        if (fault == ArgumentFault::Value) return usageError(output, command + ": " + error);
        if (asksHelp) {
            output.out += help;
            return static_cast<int>(kExitOk);
        }
        return run(settings, output);
    };
    return command;
}

}  // namespace tavctl
