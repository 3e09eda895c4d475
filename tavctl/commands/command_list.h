// tavctl's commands, in the order the overview lists them. Each is made in
// its own file (X_command.cpp), with its options, help and run.
#pragma once

#include <vector>

#include "command.h"

namespace tavctl {

Command checkCommand();
Command convertCommand();
Command readCommand();
Command writeCommand();
Command restoreCommand();
Command statusCommand();

const std::vector<Command>& allCommands();

}  // namespace tavctl
