/*
 * Builds the six commands once, on the first call of allCommands, and hands out that same list
 * afterwards; usageError gives their usage errors one form.
 */
#include "command_list.h"

namespace tavctl {

const std::vector<Command>& allCommands() {
    static const std::vector<Command> kCommands = {checkCommand(),   convertCommand(),
                                                   readCommand(),    writeCommand(),
                                                   restoreCommand(), statusCommand()};
    return kCommands;
}

int usageError(CommandOutput& output, const std::string& message) {
    output.err += "tavctl: " + message + "\n";
    return kExitUsage;
}

}  // namespace tavctl
