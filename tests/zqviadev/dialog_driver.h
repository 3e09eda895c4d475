// Drives the library's modal settings dialog from a second thread while the
// test's thread sits in the dialog's modal loop, as an operator would.
#pragma once

#include <windows.h>

#include <string>

namespace zqtest {

constexpr unsigned kDialogWaitMs = 10000;

// The visible settings dialog of thread `threadId`, null after `timeoutMs`.
HWND waitForSettingsDialog(DWORD threadId, unsigned timeoutMs = kDialogWaitMs);

// A message box owned by `owner`, null after `timeoutMs`.
HWND waitForMessageBox(HWND owner, unsigned timeoutMs = kDialogWaitMs);

// The text of a message box.
std::string messageBoxText(HWND box);

// Sets a control's text; checks one of the two link radio buttons.
void setControlText(HWND dialog, int control, const std::string& text);
std::string controlText(HWND dialog, int control);
void chooseLink(HWND dialog, int radioButton);

// Presses a button without waiting for what it starts (a message box, the end).
void pressButton(HWND window, int button);

// Waits until `window` is gone; false after `timeoutMs`.
bool waitUntilGone(HWND window, unsigned timeoutMs = kDialogWaitMs);

}  // namespace zqtest
