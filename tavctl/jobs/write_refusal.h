// Which prompts "tavctl write" will not write, judged by "tavctl check"'s
// own rules so that the two never disagree.
#pragma once

#include <string>
#include <vector>

namespace tavctl {

// Checks the six prompts in slot order. A prompt the dialog refuses stops
// the write with one usage line, as the dialog writes nothing then. A
// prompt the terminal would not play as chosen (stopsWrite) stops it too,
// one line per prompt naming slot, file and what to do, and a closing line,
// unless `force`. No line when the write may go on.
std::vector<std::string> refusePrompts(const std::vector<std::string>& paths, bool force);

}  // namespace tavctl
