// Runs the real main dialog modally and drives its slots as an operator
// would: through the "..." buttons, the platform's chooser, the message boxes
// and the keyboard.
#pragma once

#include <functional>
#include <string>

#include "WaveSettingDlg.h"
#include "ui_driver.h"

namespace slot_tests {

constexpr char kFileLengthError[] = "File length get error!";

// One run of a new dialog object: `script` drives it from the driver thread
// and must end it. Returns the dialog's end code.
INT_PTR RunDialog(const std::function<void(uidriver::Driver&, CWaveSettingDlg&)>& script);

// Waits until the dialog is shown and its initialisation has ended (the
// status line is its last step before the settings are loaded).
void WaitReady(uidriver::Driver& ui);

// Ends the dialog as Escape does, through the Cancel command, without saving.
void EndWithoutSaving(uidriver::Driver& ui);

// The slot's valid flag as the dialog's thread last left it.
int SlotFlag(uidriver::Driver& ui, CWaveSettingDlg& dialog, int slot);

// Clicks the slot's "..." button and answers the chooser with `windowsPath`,
// or cancels it when the path is empty.
void ChooseForSlot(uidriver::Driver& ui, int slot, const std::string& windowsPath);

// Expects the refusal box, checks its text and presses OK.
void ExpectRefusal(uidriver::Driver& ui);

// Chooses `path` for the slot (cancels the chooser when it is empty) and waits
// until the slot has settled: its size edit shows `shown`, or, when `shown` is
// null, the size rule's refusal has been answered.
void ChooseAndSettle(uidriver::Driver& ui, int slot, const std::string& path, const char* shown);

// What the slot's controls show.
struct SlotView {
    std::string path;
    bool pathEnabled = false;
    std::string size;
};
SlotView ViewSlot(uidriver::Driver& ui, int slot);

// Waits until the slot's size edit shows `text`.
void WaitSizeText(uidriver::Driver& ui, int slot, const std::string& text);

// Types `text` into the slot's path edit, replacing what it held, key by key
// as the keyboard delivers characters, and waits until the edit shows it.
void TypeIntoPathEdit(uidriver::Driver& ui, int slot, const std::string& text);

// The close request as the close box, the system menu and Alt+F4 raise it.
enum class CloseRoute { WindowMessage, SystemCommand, AltF4 };
void RequestClose(uidriver::Driver& ui, CloseRoute route);
const char* CloseRouteName(CloseRoute route);

}  // namespace slot_tests
