// The device calls tavctl makes on a terminal, as the write sequence's device
// interface takes them: on the host the protocol session over a POSIX TCP or
// serial link, on Windows the device access library with the one link named.
#pragma once

#include <memory>
#include <string>

#include "link_address.h"
#include "terminal_device.h"

namespace tavctl {

// A device object of its own for `link`, with nothing open yet; each
// connection it takes proves `passphrase` to a terminal that holds a key,
// and none when it is null. The passphrase is shared, never copied out of
// its owner, so that it is wiped once (when the last holder lets it go).
std::unique_ptr<device::TerminalDevice> deviceForLink(
    const calls::LinkAddress& link, std::shared_ptr<const std::string> passphrase);

}  // namespace tavctl
