// The slot keys of the settings file, on the host. They are made from the
// slots' labels; a settings file written by any earlier run names them so,
// and must still be read.
#include <gtest/gtest.h>

#include <string>

#include "settings_keys.h"
#include "slot_table.h"

namespace {

TEST(SettingsKeys, EachSlotKeepsTheKeyEarlierRunsWrote) {
    const struct {
        int slot;
        const char* key;
        int readSize;
    } cases[] = {
        {SLOT_PASS_ERROR, "PASSERRORPATH", 260}, {SLOT_FP_ERROR, "FPERRORPATH", 260},
        {SLOT_VERIFY_OK, "VERIFYOKPATH", 260},   {SLOT_REVERIFY, "REVERIFYPATH", 260},
        {SLOT_CARD_ERROR, "CARDERRORPATH", 260}, {SLOT_BELL, "BELLPATH", 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kSlotLabels[c.slot]);
        EXPECT_EQ(std::string(c.key), settings::slotKey(c.slot));
        EXPECT_EQ(c.readSize, settings::slotReadSize(c.slot));
    }
}

}  // namespace
