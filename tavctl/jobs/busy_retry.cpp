#include "busy_retry.h"

#include <chrono>
#include <thread>

#include "interrupt_guard.h"
#include "messages.h"

namespace tavctl {
namespace {

using Clock = std::chrono::steady_clock;

// Between attempts: long enough for a drained link to be let go, short
// enough that Ctrl-C is seen at once.
constexpr auto kPause = std::chrono::milliseconds(250);
constexpr auto kPauseSlice = std::chrono::milliseconds(25);

// False when Ctrl-C came during the pause.
bool pauseUnlessInterrupted(Clock::time_point until) {
    while (Clock::now() < until) {
        if (InterruptGuard::interrupted()) return false;
        std::this_thread::sleep_for(kPauseSlice);
    }
    return !InterruptGuard::interrupted();
}

}  // namespace

bool isBusyStatus(uint16_t status) { return status == static_cast<uint16_t>(proto::Status::Busy); }

bool retryWhileBusy(unsigned busyWaitMs, const std::function<bool()>& attemptWasBusy) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(busyWaitMs);
    for (;;) {
        if (!attemptWasBusy()) return false;
        const Clock::time_point next = Clock::now() + kPause;
        if (next > deadline || !pauseUnlessInterrupted(next)) return true;
    }
}

}  // namespace tavctl
