/*
 * Fixed answer for Windows builds: a serial line is a COM port.
 */
#include "serial_names.h"

namespace tavctl {

bool serialLinesAreComPorts() { return true; }

}  // namespace tavctl
