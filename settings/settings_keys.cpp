/*
 * Turns a slot index into its settings key and into the read size of its remembered path; neither
 * lookup checks the index.
 */
#include "settings_keys.h"

#include "slot_table.h"

namespace settings {
namespace {

constexpr const char* kSlotKeys[SLOT_COUNT] = {
    "PASSERRORPATH", "FPERRORPATH", "VERIFYOKPATH", "REVERIFYPATH", "CARDERRORPATH", "BELLPATH",
};

constexpr int kBellReadSize = 256;

}  // namespace

const char* slotKey(int slot) { return kSlotKeys[slot]; }

int slotReadSize(int slot) { return slot == SLOT_BELL ? kBellReadSize : kSlotPathSize; }

}  // namespace settings
