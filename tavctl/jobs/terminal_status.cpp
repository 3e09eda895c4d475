/*
 * Asks a terminal what it holds and words the answer for the operator. The record read comes
 * first, because its facts steer the package read and its duration feeds the time estimate. If the
 * job brings a package, the held one is compared with it and the outcome tells what a write would
 * send; otherwise it tells only what is there. The shared asking routine supplies the connection
 * and the repeats while busy.
 */
#include "terminal_status.h"

#include <chrono>

#include "busy_retry.h"
#include "held_package_read.h"
#include "line_estimate.h"
#include "terminal_access.h"
#include "terminal_question.h"
#include "terminal_waits.h"
#include "timed_device.h"

namespace tavctl {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kAskingWords[] = "asking";

unsigned answerTimeoutMs(const WriteJob& job) {
    // A job time-out of 0 stands for the default read wait.
    return job.timeoutMs != 0 ? job.timeoutMs : kDefaultReadTimeoutMs;
}

// From the open link to what the terminal holds. A failure says whether the
// terminal was busy with another client, to be asked again.
void askOpen(device::TerminalDevice& device, long index, const TerminalAddress& terminal,
             const WriteJob& job, TerminalReport& report, bool& busy) {
    device::DeviceRecord record;
    uint16_t status = 0;
    const Clock::time_point asked = Clock::now();
    const long read = device.readDeviceInfo(index, record, nullptr, &status);
    const double roundTrip = std::chrono::duration<double>(Clock::now() - asked).count();
    if (read != ZQ_OK) {
        report.fail("open", describeResult(read, status).reason);
        busy = isBusyStatus(status);
        return;
    }
    // The record came, yet the terminal wants a key. Busy stays false, so this answer is final and
    // the terminal is not asked again.
    if (record.lacksKey()) {
        report.fail("open", describeResult(ZQ_ERR_KEY_NEEDED, 0).reason);
        return;
    }
    TerminalFacts facts = factsOf(record);
    const AccessResult held = readHeldPackage(device, index, record, terminal, answerTimeoutMs(job),
                                              WholeRead::IfNeeded, facts);
    if (!held.ok()) {
        report.fail("read", held.reason);
        busy = isBusyStatus(held.status);
        // The facts go along with the failure too, so the report keeps what the record told.
        report.facts = facts;
        return;
    }
    double writeSeconds = 0;
    // An empty package means there is nothing to compare: no plan is made and the write time stays
    // 0, which the outcome text then does not use.
    if (!job.package->empty()) {
        facts.plan = planWrite(*facts.held, *job.package, facts.offerFeatures);
        writeSeconds = estimateLine(roundTrip, lineBitsPerSecond(terminal), facts.held->total,
                                    facts.plan->lineBytes)
                           .writeSeconds;
    }
    report.done = true;
    report.outcome = statusWords(facts, writeSeconds);
    // The size of what the terminal holds, not of what a write would send.
    report.bytes = facts.held->total;
    // Without a package wanted the outcome says what it holds already.
    const bool sayHeld = facts.plan && !proto::holdsNoPrompt(*facts.held);
    report.detail = (sayHeld ? "holds " + heldText(*facts.held) + "; " : "") + hardwareText(facts);
    if (facts.readWhole) {
        report.detail += "; read whole: the terminal does not answer the identity read";
    }
    report.facts = facts;
}

}  // namespace

// Needs the held identity to be set, as it is read unchecked. The order of the tests matters:
// without a plan only the holding is told, and an unchanged plan comes before the empty case, so a
// terminal without prompts is "up to date" when nothing would change.
std::string statusWords(const TerminalFacts& facts, double writeSeconds) {
    const bool none = proto::holdsNoPrompt(*facts.held);
    if (!facts.plan) return none ? "holds no package" : "holds " + heldText(*facts.held);
    if (facts.plan->unchanged) return "up to date";
    if (none) return "holds no package; " + sendText(*facts.plan, writeSeconds);
    return "differs: " + differingText(*facts.plan) + "; " + sendText(*facts.plan, writeSeconds);
}

TerminalReport statusOfTerminal(const TerminalAddress& terminal, const WriteJob& job,
                                ProgressBoard& board, size_t line) {
    return askTerminal(kAskingWords, terminal, job, board, line,
                       [&](device::TerminalDevice& device, long index, TerminalReport& report,
                           bool& busy) { askOpen(device, index, terminal, job, report, busy); });
}

}  // namespace tavctl
