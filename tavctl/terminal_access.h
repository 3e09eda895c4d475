// One open link to a terminal, as tavctl uses it. On the host it is the
// protocol session over a POSIX TCP or serial link; on Windows it goes
// through the device access library, like the dialog.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "terminal_address.h"

namespace tavctl {

// A call's outcome: the library's result code (ZQ_OK for success), the
// terminal's status word when it answered, and a text for the operator.
struct AccessResult {
    long result = 0;
    uint16_t status = 0;
    std::string reason;

    bool ok() const;
};

class TerminalAccess {
public:
    virtual ~TerminalAccess() = default;

    // Reads the committed wave package into `package`.
    virtual AccessResult readPackage(std::vector<uint8_t>& package) = 0;
};

// Opens the link to `address`; null with the reason in `result` on failure.
// `timeoutMs` bounds each wait for the terminal (0: the library's default).
std::unique_ptr<TerminalAccess> openTerminal(const TerminalAddress& address, unsigned timeoutMs,
                                             AccessResult& result);

// "refused by the terminal (bad-request)", "no answer within the time-out", ...
AccessResult describeResult(long result, uint16_t status);

}  // namespace tavctl
