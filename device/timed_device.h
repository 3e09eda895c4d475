// A device with one answer time-out in place of its callers' waits: the
// write sequence names its time-out for each call (15 s for a link-state
// command, 30 s for a play), which the dialog keeps; a tavctl job given
// --timeout waits that long for every answer instead. The information read
// takes no time-out of its caller and keeps the device's own.
#pragma once

#include <memory>

#include "terminal_device.h"

namespace device {

// `inner` itself when `timeoutMs` is 0, else `inner` with every call that
// takes a time-out given `timeoutMs`.
std::unique_ptr<TerminalDevice> withAnswerTimeout(std::unique_ptr<TerminalDevice> inner,
                                                  unsigned timeoutMs);

}  // namespace device
