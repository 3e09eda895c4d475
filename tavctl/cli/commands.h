// tavctl's commands: their names, help texts, options, and the functions
// that run them. Each run function fills `out` and `err` and returns the
// exit status; nothing here prints on its own.
#pragma once

#include <string>
#include <vector>

#include "command_line.h"

namespace tavctl {

enum ExitStatus : int {
    kExitOk = 0,
    kExitFlagged = 1,  // check flagged a file, or a terminal's job failed
    kExitUsage = 2,    // the command line is wrong
    // Ctrl-C stopped convert or check: 128 + SIGINT, as a shell reports a
    // program that Ctrl-C ended.
    kExitInterrupted = 130,
};

struct CommandOutput {
    std::string out;
    std::string err;
};

struct Command {
    const char* name;
    const char* summary;  // one line for the overview
    std::string help;     // the whole text of "tavctl NAME --help"
    std::vector<OptionRule> options;
    int (*run)(const ParsedArguments& arguments, CommandOutput& output);
};

const std::vector<Command>& allCommands();

int runCheck(const ParsedArguments& arguments, CommandOutput& output);
int runConvert(const ParsedArguments& arguments, CommandOutput& output);
int runRead(const ParsedArguments& arguments, CommandOutput& output);
int runWrite(const ParsedArguments& arguments, CommandOutput& output);
int runRestore(const ParsedArguments& arguments, CommandOutput& output);
int runStatus(const ParsedArguments& arguments, CommandOutput& output);

// The whole program: `arguments` without the program's name.
int runTavctl(const std::vector<std::string>& arguments, CommandOutput& output);

// A usage error: one line "tavctl: MESSAGE" on `err`, exit status 2.
int usageError(CommandOutput& output, const std::string& message);

}  // namespace tavctl
