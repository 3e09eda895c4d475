// What tavctl convert says about a prompt's level and what was taken off:
// the end of its report line, and the warnings that follow it.
#pragma once

#include <string>
#include <vector>

#include "prompt_converter.h"

namespace tavctl {

// ", loudness -16.0 LUFS" and the like, for the report line.
std::string levelNote(const audio::ConvertedPrompt& prompt, bool normalize, bool trim);

// One line each (without the file's name): clipping in the recording, a
// result near the 8-bit noise floor, nothing to trim.
// A quiet prompt made without --normalize is told that it would fix it.
std::vector<std::string> levelWarnings(const audio::ConvertedPrompt& prompt, bool normalized);

}  // namespace tavctl
