#include "write_report.h"

#include "busy_retry.h"
#include "terminal_access.h"
#include "zq_result.h"

namespace tavctl {

using transfer::WriteCause;
using transfer::WriteStage;

const char* writeStageName(WriteStage stage) {
    switch (stage) {
        case WriteStage::OpenDevice:
            return "open";
        case WriteStage::LinkOpened:
            return "link-state";
        case WriteStage::ReadInformation:
            return "information";
        case WriteStage::HardwareCheck:
            return "hardware-check";
        case WriteStage::DataCheck:
            return "data-check";
        case WriteStage::WritePackage:
            return "write";
        case WriteStage::WriteEnd:
            return "write-end";
        case WriteStage::Play:
            return "play";
    }
    return "unknown";
}

namespace {

// The link could not be taken: said as "read" and the dry run say it.
bool isConnectFailure(const transfer::WriteOutcome& outcome) {
    const long result = outcome.libraryResult;
    return outcome.stage == WriteStage::OpenDevice &&
           (result == ZQ_ERR_LINK || result == ZQ_ERR_RESOLVE || result == ZQ_ERR_SETTINGS);
}

}  // namespace

std::string writeFailureReason(const transfer::WriteOutcome& outcome,
                               const TerminalAddress& terminal, uint64_t bytesSent) {
    const std::string dialogText =
        std::string(" (the dialog shows \"") + transfer::resultText(outcome) + "\")";
    switch (outcome.cause) {
        case WriteCause::Done:
            return "";
        // The sequence keeps the terminal's status word of the opening read
        // only, so a later refusal says no more than that it was refused.
        case WriteCause::Refused:
            return (isBusyStatus(outcome.status) ? "busy with another client"
                                                 : "refused by the terminal") +
                   dialogText;
        case WriteCause::Failed:
            if (outcome.stage == WriteStage::WritePackage && outcome.libraryResult == ZQ_ERR_LINK) {
                return "the link broke after " + std::to_string(bytesSent) + " bytes" + dialogText;
            }
            return (isConnectFailure(outcome) ? connectFailure(terminal, outcome.libraryResult)
                                              : describeResult(outcome.libraryResult, 0).reason) +
                   dialogText;
        case WriteCause::UnsupportedHardware:
            return "the terminal stores no prompts (hardware revision below 0x0102 or wave "
                   "support below 2)" +
                   dialogText;
        case WriteCause::NoData:
            return "the package holds no prompt data" + dialogText;
    }
    return "unknown cause";
}

void reportWrite(const transfer::WriteOutcome& outcome, const TerminalAddress& terminal,
                 uint64_t packageBytes, uint64_t bytesSent, const WritePlan* plan,
                 TerminalReport& report) {
    report.bytes = bytesSent;
    // The write-end command commits; a play after it leaves the package in.
    const bool committed = outcome.succeeded() || outcome.stage == WriteStage::Play;
    // A write-end that got no answer may have committed before the link
    // failed; one the terminal refused did not.
    if (outcome.stage == WriteStage::WriteEnd && outcome.cause == WriteCause::Failed) {
        report.failUncertain(
            writeStageName(outcome.stage), TerminalReport::kMayHaveCommitted,
            writeFailureReason(outcome, terminal) + "; check what it holds (tavctl read)");
        return;
    }
    if (!committed) {
        report.fail(writeStageName(outcome.stage),
                    writeFailureReason(outcome, terminal, bytesSent));
        return;
    }
    report.done = true;
    const bool unchanged = plan != nullptr && plan->unchanged;
    report.outcome = unchanged ? TerminalReport::kUnchanged : "committed";
    report.bytes = plan != nullptr ? plan->lineBytes : packageBytes;
    if (outcome.stage != WriteStage::Play) return;
    report.play =
        outcome.succeeded() ? TerminalReport::kPlayed : writeFailureReason(outcome, terminal);
    report.outcome += report.playFailed() ? ", play failed" : ", played";
}

}  // namespace tavctl
