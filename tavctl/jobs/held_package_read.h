// Which package an open terminal holds: its answer to the identity read
// (package_identity.h) where its device record states that it answers it,
// one round trip; from a terminal before it, when asked to, its package read
// whole within the read's bound (read_bound.h) and the identity made of it,
// which the facts then say (readWhole).
#pragma once

#include "device_record.h"
#include "terminal_access.h"
#include "terminal_address.h"
#include "terminal_device.h"
#include "terminal_facts.h"

namespace tavctl {

enum class WholeRead {
    Never,     // only the identity read: a terminal that does not answer it stays unknown
    IfNeeded,  // read the package whole from a terminal that does not answer it
};

// Fills `facts.held` (and `facts.readWhole`) from the terminal on `index`
// of `device`, whose record is `record`; each answer waits `timeoutMs`. A
// terminal whose record states no identity read, or that answers it with
// bad-request as a terminal before it does, is read whole with IfNeeded,
// and left with no `held` (and ZQ_OK) with Never.
AccessResult readHeldPackage(device::TerminalDevice& device, long index,
                             const device::DeviceRecord& record, const TerminalAddress& terminal,
                             unsigned timeoutMs, WholeRead whole, TerminalFacts& facts);

}  // namespace tavctl
