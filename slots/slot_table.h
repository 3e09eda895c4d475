// The six prompt slots. The slot index orders the package's entries, the
// settings keys and the dialog's controls everywhere.
#pragma once

enum : int {
    SLOT_PASS_ERROR = 0,
    SLOT_FP_ERROR = 1,
    SLOT_VERIFY_OK = 2,
    SLOT_REVERIFY = 3,
    SLOT_CARD_ERROR = 4,
    SLOT_BELL = 5,
    SLOT_COUNT = 6,
};
