/*
 * Kills the process with SIGKILL, which no handler can catch or delay.
 */
#include <signal.h>
#include <unistd.h>

#include "abrupt_end.h"

namespace files {

void endAbruptly() {
    raise(SIGKILL);
    _exit(137);
}

}  // namespace files
