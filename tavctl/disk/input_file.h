// What tavctl reads as an input (a prompt, a recording, a terminals file, a
// report, a saved package) is a regular file. A pipe would hold the open
// until something writes to it, deaf to Ctrl-C, and a device or socket is
// no such input; either is refused before anything opens it.
#pragma once

#include <string>

namespace tavctl {

// "" for a regular file, a folder or a name that is not there (each of which
// its reader names itself); else what it is, e.g. "a pipe, not a file".
std::string notAFile(const std::string& path);

}  // namespace tavctl
