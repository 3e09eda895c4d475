// tavctl as a whole: the command named first runs with the arguments after
// it. Each command's options, help and run are its own (command_list.h);
// here are the overview, --version and the choice of command.
#pragma once

#include <string>
#include <vector>

#include "command.h"
#include "command_list.h"

namespace tavctl {

// The whole program: `arguments` without the program's name.
int runTavctl(const std::vector<std::string>& arguments, CommandOutput& output);

}  // namespace tavctl
