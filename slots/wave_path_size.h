// The slot's size query on a file named by a UTF-8 path, as tavctl and the
// package build from paths ask it: the opening and the measuring are the
// platform's, the judgement the slot's size rule.
#pragma once

#include <string>

// The file's size as the slot's size query gives it: 0 when the file cannot
// be opened, on any failure, and for a length of 4 GiB - 1 or more.
unsigned long WaveSizeOfPath(const std::string& path);
