// --verify: after a commit, the terminal is asked which package it holds,
// in one round trip where it states the identity read (package_identity.h),
// and that is held against the package written; a terminal that does not
// answer it, and every terminal with --verify=full, has its package read
// back, as "tavctl read" reads it, and compared byte for byte. A terminal
// that holds other bytes, or whose package cannot be read back, is
// "committed, not verified" (stage "verify"): not done, yet not a terminal
// that kept its old package either.
#pragma once

#include <cstdint>
#include <vector>

#include "terminal_address.h"
#include "terminal_report.h"

namespace tavctl {

// Checks the committed terminal of `report` against `written`: its outcome
// gains ", verified", or it is committed, not verified, with the reason.
// `whole` reads the package back whatever the terminal answers. After a
// second Ctrl-C it makes no call and stays committed, unverified.
void verifyCommit(const TerminalAddress& terminal, const std::vector<uint8_t>& written,
                  unsigned timeoutMs, unsigned busyWaitMs, bool whole, TerminalReport& report);

}  // namespace tavctl
