// The host's device: the protocol session over the POSIX links.
#include "link_device.h"
#include "native_device.h"

namespace tavctl {

std::unique_ptr<device::TerminalDevice> deviceForLink(
    const calls::LinkAddress& link, std::shared_ptr<const std::string> passphrase) {
    auto device = std::make_unique<device::NativeDevice>(link);
    if (passphrase) device->setPassphrase(*passphrase);
    return device;
}

}  // namespace tavctl
