/*
 * Fixed answer for POSIX builds: a serial line is a device path.
 */
#include "serial_names.h"

namespace tavctl {

bool serialLinesAreComPorts() { return false; }

}  // namespace tavctl
