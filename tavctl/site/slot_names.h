// The six prompt slots as the operator knows them: the dialog's labels and
// the file names tavctl gives the prompts it reads back.
#pragma once

#include "wave_package.h"

namespace tavctl {

struct SlotName {
    const char* label;     // the dialog's English label
    const char* fileName;  // prompt file written by "tavctl read"
};

constexpr SlotName kSlotNames[wavepkg::kSlotCount] = {
    {"Pass Error", "1-pass-error.wav"}, {"FP Error", "2-fp-error.wav"},
    {"Verify OK", "3-verify-ok.wav"},   {"Reverify", "4-reverify.wav"},
    {"Card Error", "5-card-error.wav"}, {"Bell", "6-bell.wav"},
};

}  // namespace tavctl
