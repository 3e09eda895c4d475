#include "terminal_probe.h"

#include <chrono>
#include <cstdio>

#include "busy_retry.h"
#include "held_package_read.h"
#include "line_estimate.h"
#include "terminal_access.h"
#include "terminal_question.h"
#include "terminal_waits.h"
#include "timed_device.h"
#include "write_report.h"
#include "write_sequence.h"

namespace tavctl {
namespace {

using Clock = std::chrono::steady_clock;

// The busy question's answer is waited for as long as a backup read waits
// (kDefaultReadTimeoutMs), since a terminal slower than that would fail a
// backed-up write too.

// The first piece of a package read is the one request whose reply carries
// the terminal's status word, so it tells a busy terminal; a buffer of no
// bytes keeps the read at that piece and gives the length of the package
// the terminal holds. False, with the report failed, when the write could
// not go on.
bool askIfBusy(device::TerminalDevice& device, long index, unsigned long& held,
               TerminalReport& report, bool& busy) {
    uint8_t none = 0;
    uint16_t status = 0;
    const long asked = device.readPackage(index, &none, 0, &held, &status, kDefaultReadTimeoutMs);
    const bool answered = asked == ZQ_OK || asked == ZQ_ERR_ARGUMENT || asked == ZQ_ERR_REFUSED;
    if (answered && !isBusyStatus(status)) return true;
    report.fail(writeStageName(transfer::WriteStage::OpenDevice),
                describeResult(asked, status).reason);
    busy = isBusyStatus(status);
    return false;
}

// A restore's package goes back only into the terminal it was backed up from.
bool isTheTerminalOf(const WriteJob& job, const TerminalIdentity& found, TerminalReport& report) {
    if (!job.expected.known || job.anyTerminal || isSameIdentity(job.expected, found)) return true;
    report.fail("identity", "the backup is of another terminal (" + identityText(job.expected) +
                                "; this one is " + identityText(found) +
                                "); --any-terminal writes it all the same");
    return false;
}

// What the write would change: "writes FP Error, Card Error: 12.3 kB, about
// 1.1 s on its line", or that it holds the package already.
std::string planText(const WritePlan& plan, double writeSeconds) {
    if (plan.unchanged) return "holds this package already: a write leaves it unchanged";
    return "writes " + differingText(plan) + ": " + lineText(plan, writeSeconds);
}

std::string hardware(const device::DeviceRecord& info, unsigned long held) {
    char text[96];
    std::snprintf(text, sizeof text, "hardware 0x%04X, wave support %u, holds %lu bytes",
                  static_cast<unsigned>(info.hwRevision()),
                  static_cast<unsigned>(info.hwWaveSupport()), held);
    return text;
}

// From the open link to the verdict.
void probeOpen(device::TerminalDevice& device, long index, const TerminalAddress& terminal,
               const WriteJob& job, TerminalReport& report, bool& busy) {
    unsigned long held = 0;
    if (!askIfBusy(device, index, held, report, busy)) return;
    device::DeviceRecord info;
    const Clock::time_point asked = Clock::now();
    const long read = device.readDeviceInfo(index, info, nullptr, nullptr);
    const double roundTrip = std::chrono::duration<double>(Clock::now() - asked).count();
    if (read != ZQ_OK) {
        report.fail(writeStageName(transfer::WriteStage::ReadInformation),
                    describeResult(read, 0).reason);
        return;
    }
    if (!isTheTerminalOf(job, identityOf(info), report)) return;
    const transfer::WriteOutcome fit = transfer::checkBeforeWrite(info, job.dataTotal);
    if (!fit.succeeded()) {
        report.fail(writeStageName(fit.stage), writeFailureReason(fit, terminal));
        return;
    }
    report.done = true;
    report.outcome = "ready";
    TerminalFacts facts = factsOf(info);
    readHeldPackage(device, index, info, terminal, kDefaultReadTimeoutMs, WholeRead::Never, facts);
    if (facts.held) facts.plan = planWrite(*facts.held, *job.package, facts.offerFeatures);
    report.bytes = facts.plan ? facts.plan->lineBytes : job.package->size();
    const LineEstimate estimate =
        estimateLine(roundTrip, lineBitsPerSecond(terminal), held, report.bytes);
    report.detail = hardware(info, held) + "; " +
                    (facts.plan ? planText(*facts.plan, estimate.writeSeconds) + "; " : "") +
                    lineEstimateText(roundTrip, estimate);
    report.facts = facts;
}

}  // namespace

TerminalReport probeTerminal(const TerminalAddress& terminal, const WriteJob& job,
                             ProgressBoard& board, size_t line) {
    return askTerminal("probing", terminal, job, board, line,
                       [&](device::TerminalDevice& device, long index, TerminalReport& report,
                           bool& busy) { probeOpen(device, index, terminal, job, report, busy); });
}

}  // namespace tavctl
