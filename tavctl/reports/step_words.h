// What a write job's line of the progress board says at each step, in
// tavctl's own words; the dialog's status texts are its own.
#pragma once

#include "write_sequence.h"

namespace tavctl {

// "opening", "writing", "written" or "playing".
const char* stepWords(transfer::WriteStep step);

constexpr char kBackingUpWords[] = "backing up";
constexpr char kAskingAgainWords[] = "busy, asking again";
constexpr char kVerifyingWords[] = "verifying";

}  // namespace tavctl
