#include "ctrl_c_device.h"

#include "interrupt_guard.h"
#include "write_sequence.h"

namespace tavctl {

device::StoppableDevice stoppedByCtrlC(std::unique_ptr<device::TerminalDevice> inner) {
    return device::StoppableDevice(std::move(inner), &InterruptGuard::presses,
                                   transfer::kLinkClosing);
}

}  // namespace tavctl
