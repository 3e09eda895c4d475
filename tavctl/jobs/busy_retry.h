// A terminal serving another client refuses the next one as busy, and so
// does a paced terminal for a moment after a link drops, while it drains
// the old link. Such a terminal is asked again, for a bounded time.
#pragma once

#include <cstdint>
#include <functional>

namespace tavctl {

constexpr unsigned kDefaultBusyWaitMs = 5000;
constexpr unsigned kLongestBusyWaitMs = 600000;

// True when `status` is the terminal's word for "busy with another client".
bool isBusyStatus(uint16_t status);

// Runs `attemptWasBusy` until it returns false, `busyWaitMs` have passed
// since the first attempt, or Ctrl-C is pressed. Returns the last attempt's
// answer: true when the terminal was still busy.
bool retryWhileBusy(unsigned busyWaitMs, const std::function<bool()>& attemptWasBusy);

}  // namespace tavctl
