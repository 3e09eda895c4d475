/*
 * Puts one question to a terminal through the caller's askOnce, repeated by retryWhileBusy; each
 * asking replaces the report, so the last one stands.
 */
#include "terminal_question.h"

#include <chrono>

#include "busy_retry.h"

namespace tavctl {

TerminalReport askTerminal(const char* boardWords, unsigned busyWaitMs, ProgressBoard& board,
                           size_t line, const AskOnce& askOnce) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    board.stage(line, boardWords);
    TerminalReport report;
    retryWhileBusy(busyWaitMs, [&]() {
        bool busy = false;
        report = askOnce(busy);
        return busy;
    });
    // Set after the retries, so the time includes the waits for a busy terminal.
    report.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    board.stage(line, boardOutcome(report));
    return report;
}

}  // namespace tavctl
