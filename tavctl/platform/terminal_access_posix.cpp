// The host's device: the protocol session over the POSIX links.
#include "native_device.h"
#include "site_key.h"
#include "terminal_access.h"

namespace tavctl {

std::unique_ptr<device::TerminalDevice> deviceFor(const TerminalAddress& address) {
    auto device = std::make_unique<device::NativeDevice>(address);
    if (address.key) device->setPassphrase(address.key->passphrase());
    return device;
}

}  // namespace tavctl
