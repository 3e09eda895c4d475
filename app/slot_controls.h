// The controls of each slot in the main dialog, by the dialog's resource ids:
// the dialog's side of the slots, which the slots' core never sees. The path
// and size edits follow slot order; the "..." buttons do not.
#pragma once

#include <iterator>

#include "resource.h"
#include "slot_table.h"

struct SlotInfo {
    int pathEditId;
    int sizeEditId;
    int browseButtonId;
};

constexpr SlotInfo kSlots[] = {
    {IDC_EDIT_PATH_PASSERROR, IDC_EDIT_SIZE_PASSERROR, IDC_BTN_BROWSE_PASSERROR},
    {IDC_EDIT_PATH_FPERROR, IDC_EDIT_SIZE_FPERROR, IDC_BTN_BROWSE_FPERROR},
    {IDC_EDIT_PATH_VERIFYOK, IDC_EDIT_SIZE_VERIFYOK, IDC_BTN_BROWSE_VERIFYOK},
    {IDC_EDIT_PATH_REVERIFY, IDC_EDIT_SIZE_REVERIFY, IDC_BTN_BROWSE_REVERIFY},
    {IDC_EDIT_PATH_CARDERROR, IDC_EDIT_SIZE_CARDERROR, IDC_BTN_BROWSE_CARDERROR},
    {IDC_EDIT_PATH_BELL, IDC_EDIT_SIZE_BELL, IDC_BTN_BROWSE_BELL},
};
static_assert(std::size(kSlots) == SLOT_COUNT, "the controls of every slot");
