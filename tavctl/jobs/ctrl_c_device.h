// A job's device that Ctrl-C stops: the presses the interrupt guard counts
// are its stop requests, and the write sequence's closing link-state command
// is the one call still made after the second press.
#pragma once

#include <memory>

#include "stoppable_device.h"

namespace tavctl {

device::StoppableDevice stoppedByCtrlC(std::unique_ptr<device::TerminalDevice> inner);

}  // namespace tavctl
