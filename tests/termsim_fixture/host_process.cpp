/*
 * Runs the life of a started program on top of launch, collectExit and signal, which each platform
 * supplies. Waiting is polling: awaitExit calls hasExited until collectExit reports an end or the
 * deadline passes.
 */
#include "host_process.h"

#include <chrono>
#include <thread>

namespace fixture {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPollStep = std::chrono::milliseconds(10);
constexpr unsigned kKillTimeoutMs = 5000;

}  // namespace

std::unique_ptr<HostProcess> HostProcess::start(const std::vector<std::string>& words,
                                                const std::string& outputPath,
                                                const std::string& errorsPath,
                                                const std::string& scratchDir, std::string& error) {
    std::unique_ptr<HostProcess> process(new HostProcess());
    process->scratchDir_ = scratchDir;
    if (!process->launch(words, outputPath, errorsPath, error)) return nullptr;
    // Set only after a successful launch, so destroying a failed one signals nothing.
    process->running_ = true;
    return process;
}

HostProcess::~HostProcess() {
    if (running_) stop(Signal::Kill, kKillTimeoutMs);
}

bool HostProcess::hasExited() {
    // Once an end is seen, collectExit is not called again and `status_` stays as collected.
    if (running_ && collectExit()) running_ = false;
    return !running_;
}

int HostProcess::awaitExit(unsigned timeoutMs) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!hasExited()) {
        if (Clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(kPollStep);
    }
    return status_;
}

int HostProcess::stop(Signal first, unsigned timeoutMs) {
    if (!running_) return status_;
    signal(first);
    if (first != Signal::Kill) {
        const int status = awaitExit(timeoutMs);
        // A negative status here leads on to SIGKILL.
        if (status >= 0) return status;
        signal(Signal::Kill);
    }
    awaitExit(kKillTimeoutMs);
    // Given up after the kill, even if no end was collected in time.
    running_ = false;
    return -1;
}

}  // namespace fixture
