// The library's modal communication settings dialog.
#pragma once

#include <string>

// Shows the dialog, owned by the calling thread's active window. OK saves the
// link keys of section COMM once every field has passed its check; an invalid
// field is named in a message box and the dialog stays open. The key field
// never shows the stored key: a placeholder stands for it, and OK changes the
// key Key only when the field was edited (emptied: removed; else the new
// passphrase, protected). Returns true when saved, false when cancelled (the
// file then stays as it was).
bool runSettingsDialog(const std::string& settingsFile);
