// "tavctl write" in the Windows build: the write over the device access
// library is not part of this build yet, and a partial one would be worse
// than none.
#include "commands.h"

namespace tavctl {

int runWrite(const ParsedArguments&, CommandOutput& output) {
    output.err += "tavctl: write: not available in this build yet\n";
    return kExitFlagged;
}

}  // namespace tavctl
