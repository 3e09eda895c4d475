// The six prompt slots. The slot index orders the package's entries, the
// settings keys and the controls; the "..." buttons do not follow slot order.
#pragma once

#include "resource.h"

enum : int {
    SLOT_PASS_ERROR = 0,
    SLOT_FP_ERROR = 1,
    SLOT_VERIFY_OK = 2,
    SLOT_REVERIFY = 3,
    SLOT_CARD_ERROR = 4,
    SLOT_BELL = 5,
    SLOT_COUNT = 6,
};

struct SlotInfo {
    int pathEditId;
    int sizeEditId;
    int browseButtonId;
    const char* settingsKey;
};

constexpr SlotInfo kSlots[SLOT_COUNT] = {
    {IDC_EDIT_PATH_PASSERROR, IDC_EDIT_SIZE_PASSERROR, IDC_BTN_BROWSE_PASSERROR, "PASSERRORPATH"},
    {IDC_EDIT_PATH_FPERROR, IDC_EDIT_SIZE_FPERROR, IDC_BTN_BROWSE_FPERROR, "FPERRORPATH"},
    {IDC_EDIT_PATH_VERIFYOK, IDC_EDIT_SIZE_VERIFYOK, IDC_BTN_BROWSE_VERIFYOK, "VERIFYOKPATH"},
    {IDC_EDIT_PATH_REVERIFY, IDC_EDIT_SIZE_REVERIFY, IDC_BTN_BROWSE_REVERIFY, "REVERIFYPATH"},
    {IDC_EDIT_PATH_CARDERROR, IDC_EDIT_SIZE_CARDERROR, IDC_BTN_BROWSE_CARDERROR, "CARDERRORPATH"},
    {IDC_EDIT_PATH_BELL, IDC_EDIT_SIZE_BELL, IDC_BTN_BROWSE_BELL, "BELLPATH"},
};
