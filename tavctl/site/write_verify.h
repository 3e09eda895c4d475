// --verify: after a commit, the terminal's package is read back, as "tavctl
// read" reads it, and compared byte for byte with what was written. A
// terminal that holds other bytes, or whose package cannot be read back, is
// "committed, not verified" (stage "verify"): not done, yet not a terminal
// that kept its old package either.
#pragma once

#include <cstdint>
#include <vector>

#include "terminal_address.h"
#include "terminal_report.h"

namespace tavctl {

// Checks the committed terminal of `report` against `written`: its outcome
// gains ", verified", or it is committed, not verified, with the reason. After a
// second Ctrl-C it makes no call and stays committed, unverified.
void verifyCommit(const TerminalAddress& terminal, const std::vector<uint8_t>& written,
                  unsigned timeoutMs, unsigned busyWaitMs, TerminalReport& report);

}  // namespace tavctl
