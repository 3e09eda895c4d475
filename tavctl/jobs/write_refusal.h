// Which prompts "tavctl write" will not write, judged by "tavctl check"'s
// own rules so that the two never disagree.
#pragma once

#include <string>
#include <vector>

#include "commands.h"

namespace tavctl {

// Checks the six prompts in slot order. A prompt the dialog refuses stops
// the write with one usage line, as the dialog writes nothing then. A
// prompt the terminal would not play as chosen (stopsWrite) stops it too,
// one line per prompt naming slot, file and what to do, unless `force`.
// kExitOk when the write may go on; else kExitUsage with `output.err` filled.
int refusePrompts(const std::vector<std::string>& paths, bool force, CommandOutput& output);

}  // namespace tavctl
