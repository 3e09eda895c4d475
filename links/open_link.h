// The one way from where a terminal is reached to an open link, for every
// client of a terminal: the library's connections (from its settings), the
// host's device (from its address word) and the host tests.
#pragma once

#include "link.h"
#include "link_address.h"
#include "opened.h"

namespace links {

// Opens the link of `address`'s kind: TCP gives up on each of the host's
// addresses, and on the host's lookup, after `connectTimeoutMs` (tcp_link.h);
// a serial line opens at once or not at all.
Opened<proto::Link> openLink(const calls::LinkAddress& address, unsigned connectTimeoutMs);

}  // namespace links
