#include <signal.h>
#include <unistd.h>

#include "abrupt_end.h"

namespace termsim {

void endAbruptly() {
    raise(SIGKILL);
    _exit(137);
}

}  // namespace termsim
