// The host's device: the protocol session over the POSIX links.
#include "native_device.h"
#include "terminal_access.h"

namespace tavctl {

std::unique_ptr<device::TerminalDevice> deviceFor(const TerminalAddress& address) {
    return std::make_unique<device::NativeDevice>(address);
}

}  // namespace tavctl
