/*
 * Reports no limit, and takes every raise as already granted.
 */
#include "open_file_limit.h"

namespace tavctl {

bool openFileLimit(OpenFileLimit&) { return false; }

bool raiseOpenFileLimit(uint64_t) { return true; }

}  // namespace tavctl
