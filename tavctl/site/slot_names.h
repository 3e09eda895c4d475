// The six prompt slots as the operator knows them: the dialog's labels and
// the file names tavctl gives the prompts it reads back, both from the slots'
// one list of names.
#pragma once

#include <array>

#include "slot_table.h"
#include "wave_package.h"

namespace tavctl {

// tavctl counts the package's slots; they are the dialog's.
static_assert(SLOT_COUNT == proto::wavepkg::kSlotCount, "a name for each of the package's slots");

struct SlotName {
    const char* label;     // the dialog's English label
    const char* fileName;  // prompt file written by "tavctl read"
};

// A prompt's file is the slot's number from 1, a dash, its label in small
// letters with dashes for spaces, then ".wav": "1-pass-error.wav".
inline constexpr auto kPromptFileNames =
    spellSlotLabels([](int slot, const char* label, SlotNameText& name) {
        name.appendNumber(slot + 1);
        name.append('-');
        for (; *label != '\0'; ++label) name.append(*label == ' ' ? '-' : SlotNameLower(*label));
        name.append(".wav");
    });

constexpr std::array<SlotName, SLOT_COUNT> slotNames() {
    std::array<SlotName, SLOT_COUNT> names{};
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        names[slot] = {kSlotLabels[slot], kPromptFileNames[slot].c_str()};
    }
    return names;
}

inline constexpr std::array<SlotName, SLOT_COUNT> kSlotNames = slotNames();

}  // namespace tavctl
