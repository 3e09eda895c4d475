/*
 * Puts one question to one terminal from start to finish. Each attempt takes a fresh device and
 * connection, opens the port, hands the open link to the caller's function and disconnects. An
 * attempt that says busy is repeated as a whole, and the caller gets the report of the last one.
 */
#include "terminal_question.h"

#include <chrono>
#include <memory>

#include "busy_retry.h"
#include "terminal_access.h"
#include "timed_device.h"

namespace tavctl {
namespace {

TerminalReport askOnce(const TerminalAddress& terminal, const WriteJob& job, const AskOpen& askOpen,
                       bool& busy) {
    TerminalReport report = TerminalReport::of(terminal);
    const std::unique_ptr<device::TerminalDevice> device =
        device::withAnswerTimeout(deviceFor(terminal), job.timeoutMs);
    const long index = device->takeConnection();
    const long opened = index > 0 ? device->openPort(index) : index;
    if (opened != ZQ_OK) {
        report.fail("open", connectFailure(terminal, opened));
    } else {
        askOpen(*device, index, report, busy);
    }
    // A connection that was taken is given back even when its port did not open.
    if (index > 0) device->disconnect(index);
    return report;
}

}  // namespace

TerminalReport askTerminal(const char* boardWords, const TerminalAddress& terminal,
                           const WriteJob& job, ProgressBoard& board, size_t line,
                           const AskOpen& askOpen) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    board.stage(line, boardWords);
    TerminalReport report;
    retryWhileBusy(job.busyWaitMs, [&]() {
        bool busy = false;
        report = askOnce(terminal, job, askOpen, busy);
        return busy;
    });
    // Counts all attempts and the waits between them, not the last attempt alone.
    report.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    board.stage(line, boardOutcome(report));
    return report;
}

}  // namespace tavctl
