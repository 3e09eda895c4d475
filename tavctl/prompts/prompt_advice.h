// What an operator is told to do about a flagged prompt file. A WAV file at
// the terminal's own format keeps each flag's own remedy (shorten it, save
// it again); any other file is converted, since only that makes it one the
// terminal plays, and is shortened only when the recording itself is longer
// than a prompt holds.
#pragma once

#include <string>

#include "prompt_check.h"

namespace tavctl {

// `ownRemedy` for a file at the terminal's format, else the conversion.
std::string adviceFor(const PromptCheck& check, const std::string& ownRemedy);

// "8.19 s".
std::string secondsText(double seconds);

}  // namespace tavctl
