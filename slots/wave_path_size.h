// The slot's size query on a named file: the opening and the measuring are
// the platform's, the judgement the slot's size rule. Both give 0 when the
// file cannot be opened, on any failure, and for a length of 4 GiB - 1 or more.
#pragma once

#include <string>

// The file named by a UTF-8 path, as tavctl and the package build from paths
// ask it.
unsigned long WaveSizeOfPath(const std::string& path);

// The file named as the dialog's edits spell it: in the system's narrow
// spelling (the ANSI code page on Windows, the bytes themselves on the host).
// 0 for a null or empty name.
unsigned long GetWaveFileSize(const char* path);
