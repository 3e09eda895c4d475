// The settings file, and where the six slot paths are remembered in it: one
// key per slot in section "TYPE", and the buffers they are read and saved with.
#pragma once

namespace settings {

// The program's settings file, named without a folder, so that the
// platform's profile calls keep it in the Windows directory. The device
// access library's object is given the same file for its link settings, in
// the dialog and in tavctl.exe alike.
constexpr char kSettingsFile[] = "Morvandel.ini";

constexpr char kSlotSection[] = "TYPE";

// A slot path's buffer: at most 259 characters and the NUL.
constexpr int kSlotPathSize = 260;

// The key of slot `slot` (0 to 5), "PASSERRORPATH" to "BELLPATH".
const char* slotKey(int slot);

// The buffer a remembered path is read back with: kSlotPathSize, except 256
// for the bell, so that a bell path keeps at most 255 characters across a
// restart while the others keep 259.
int slotReadSize(int slot);

}  // namespace settings
