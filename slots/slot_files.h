// File choice and size query of the slots, free of the dialog.
#pragma once

// 1 when the operator confirmed a file (then `path`, 260 bytes, holds it), else 0.
int ChooseWaveFile(char* path, const char* filter);
// The file's size in bytes, 0 on any failure.
unsigned long GetWaveFileSize(const char* path);
