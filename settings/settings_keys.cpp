#include "settings_keys.h"

#include "slot_table.h"

namespace settings {
namespace {

// A slot's key is its label in capitals without the spaces, then "PATH":
// "Pass Error" is remembered as PASSERRORPATH.
constexpr auto kSlotKeys = spellSlotLabels([](int, const char* label, SlotNameText& key) {
    for (; *label != '\0'; ++label) {
        if (*label != ' ') key.append(SlotNameUpper(*label));
    }
    key.append("PATH");
});

constexpr int kBellReadSize = 256;

}  // namespace

const char* slotKey(int slot) { return kSlotKeys[slot].c_str(); }

int slotReadSize(int slot) { return slot == SLOT_BELL ? kBellReadSize : kSlotPathSize; }

}  // namespace settings
