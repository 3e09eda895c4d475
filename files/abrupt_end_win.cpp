/*
 * Ends the process through TerminateProcess, so no exit handlers or destructors run.
 */
#include <windows.h>

#include "abrupt_end.h"

namespace files {

void endAbruptly() {
    TerminateProcess(GetCurrentProcess(), 137);
    ExitProcess(137);
}

}  // namespace files
