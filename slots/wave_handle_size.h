// The slot's size query on a file its caller opened, however the caller
// spelled the name (the dialog through its code page, tavctl as UTF-16):
// the opening is the caller's, the measure and the rule are the slot's.
#pragma once

#include <windows.h>

// The whole length of `file` judged by the slot's size rule, 0 when it did
// not open (INVALID_HANDLE_VALUE) or cannot be measured. Closes `file`.
unsigned long WaveSizeOfOpenedFile(HANDLE file);
