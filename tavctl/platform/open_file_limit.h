// How many files and sockets the process may hold open at once, and raising
// that within what the system allows. One implementation per system.
#pragma once

#include <cstdint>

namespace tavctl {

struct OpenFileLimit {
    uint64_t soft = 0;  // what it may open now
    uint64_t hard = 0;  // what the soft limit may be raised to
};

// False where the system sets no such limit to a process: on Windows a
// socket or a file is a handle, bounded by memory only.
bool openFileLimit(OpenFileLimit& limit);

// Raises the soft limit to `wanted` (at most the hard limit); false when
// the system refuses.
bool raiseOpenFileLimit(uint64_t wanted);

}  // namespace tavctl
