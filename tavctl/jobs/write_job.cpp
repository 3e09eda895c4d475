#include "write_job.h"

#include <chrono>
#include <memory>
#include <optional>

#include "ctrl_c_device.h"
#include "interrupt_guard.h"
#include "planning_device.h"
#include "step_words.h"
#include "terminal_access.h"
#include "terminal_probe.h"
#include "terminal_read.h"
#include "timed_device.h"
#include "terminal_waits.h"
#include "write_report.h"
#include "write_verify.h"
#include "write_sequence.h"

namespace tavctl {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kKeepsItsPackage[] = "; the terminal keeps its package";

// Where a job cut at a step of the write sequence stood: before the write,
// at its opening; during it, in the write; after it, committed.
const char* standingAt(transfer::WriteStep step) {
    switch (step) {
        case transfer::WriteStep::Opening:
            return "open";
        case transfer::WriteStep::Writing:
            return "write";
        case transfer::WriteStep::Written:
        case transfer::WriteStep::Playing:
            return nullptr;
    }
    return "write";
}

void standAt(const WriteJob& job, const char* stage) {
    if (job.standing) job.standing->store(stage);
}

// A terminal commits only at the write's last command, so a job cut before
// it leaves the old package; one cut while it was under way may not have.
std::string cutReason(const std::string& stage) {
    std::string reason = "cut by a second Ctrl-C during its " + stage + kKeepsItsPackage;
    if (stage == "write") reason += " unless its write-end had gone out";
    return reason;
}

// The sequence's steps and percents onto the terminal's line of the board.
class BoardSink : public transfer::WriteSink {
public:
    BoardSink(ProgressBoard& board, size_t line, const WriteJob& job)
        : board_(board), line_(line), job_(job) {}

    void stepReached(transfer::WriteStep step) override {
        standAt(job_, standingAt(step));
        board_.stage(line_, stepWords(step));
    }
    void progress(int percent) override {
        lastPercent_ = percent;
        board_.percent(line_, percent);
    }
    bool playAfterWrite() override { return job_.play; }

    int lastPercent() const { return lastPercent_; }

private:
    ProgressBoard& board_;
    size_t line_;
    const WriteJob& job_;
    int lastPercent_ = 0;
};

// What the backup and the verify read wait for each answer: --timeout, or
// what "read" waits by default.
unsigned readTimeoutMs(const WriteJob& job) {
    return job.timeoutMs != 0 ? job.timeoutMs : kDefaultReadTimeoutMs;
}

// Reads what the terminal holds into ROOT/NAME, and tells it in `held` for
// the write's plan. The name was checked to be a plain folder name, so it
// cannot lead out of ROOT.
bool backUp(const TerminalAddress& terminal, const WriteJob& job, TerminalReport& report,
            ProgressBoard& board, size_t line, std::optional<proto::PackageIdentity>& held) {
    if (!isValidTerminalName(terminal.name)) {
        report.fail("backup", "the name \"" + terminal.name + "\" cannot name a folder");
        return false;
    }
    standAt(job, "backup");
    board.stage(line, kBackingUpWords);
    const std::string folder = job.backupRoot + "/" + terminal.name;
    const ReadOutcome read =
        readTerminal(terminal, readTimeoutMs(job), folder, job.busyWaitMs, ReadInto::Backups);
    if (!read.report.done) {
        report.fail("backup",
                    read.report.failedStage + ": " + read.report.reason + "; nothing was written");
        return false;
    }
    proto::PackageIdentity identity;
    if (proto::identityOf(read.package.data(), read.package.size(), identity)) held = identity;
    report.detail = "backup -> " + folder + " (generation " + std::to_string(read.generation) + ")";
    report.backupFolder = folder;
    report.backupGeneration = read.generation;
    report.undoGeneration = read.generation;
    return true;
}

bool isBusy(const transfer::WriteOutcome& outcome) {
    return outcome.stage == transfer::WriteStage::OpenDevice &&
           outcome.cause == transfer::WriteCause::Refused && isBusyStatus(outcome.status);
}

// The write sequence, run again while the terminal is busy with another
// client, planned on its own connection before the package goes.
void writePackage(const TerminalAddress& terminal, const WriteJob& job, ProgressBoard& board,
                  size_t line, const std::optional<proto::PackageIdentity>& held,
                  TerminalReport& report) {
    auto planning = std::make_unique<PlanningDevice>(
        device::withAnswerTimeout(deviceFor(terminal), job.timeoutMs), *job.package, held,
        readTimeoutMs(job), [&board, line](const WritePlan& plan) { board.planned(line, plan); });
    const PlanningDevice& planner = *planning;
    device::StoppableDevice device = stoppedByCtrlC(std::move(planning));
    BoardSink sink(board, line, job);
    transfer::WriteOutcome outcome{};
    retryWhileBusy(job.busyWaitMs, [&]() {
        outcome = transfer::runWriteSequence(device, {job.package->data(), job.dataTotal}, sink);
        if (isBusy(outcome)) {
            standAt(job, "open");
            board.stage(line, kAskingAgainWords);
        }
        return isBusy(outcome);
    });
    const WritePlan* plan =
        planner.facts() && planner.facts()->plan ? &*planner.facts()->plan : nullptr;
    reportWrite(outcome, terminal, job.package->size(),
                lineBytesAt(plan, job.package->size(), sink.lastPercent()), plan, report);
    report.facts = planner.facts();
    if (report.done) return;
    if (device.stop() == device::StoppableDevice::Stop::Cut) {
        report.reason = cutReason(report.failedStage);
    } else if (device.stop() == device::StoppableDevice::Stop::BeforeWrite) {
        report.reason =
            std::string("interrupted (Ctrl-C) before the write began") + kKeepsItsPackage;
    }
}

}  // namespace

TerminalReport writeTerminal(const TerminalAddress& terminal, const WriteJob& job,
                             ProgressBoard& board, size_t line) {
    // A restore first makes sure that this is the terminal of the backup.
    if (job.expected.known && !job.anyTerminal) {
        TerminalReport probed = probeTerminal(terminal, job, board, line);
        if (!probed.done) return probed;
    }
    TerminalReport report = TerminalReport::of(terminal);
    const Clock::time_point start = Clock::now();
    std::optional<proto::PackageIdentity> held;
    if (job.backupRoot.empty() || backUp(terminal, job, report, board, line, held)) {
        if (InterruptGuard::interrupted()) {
            report.fail(
                job.backupRoot.empty() ? TerminalReport::kNotStarted : "backup",
                std::string("interrupted (Ctrl-C); nothing was written") + kKeepsItsPackage);
        } else {
            writePackage(terminal, job, board, line, held, report);
        }
    }
    if (report.done && job.verify) {
        board.stage(line, kVerifyingWords);
        verifyCommit(terminal, *job.package, readTimeoutMs(job), job.busyWaitMs, job.verifyWhole,
                     report);
    }
    report.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    board.stage(line, boardOutcome(report));
    return report;
}

void reportCutJob(const char* stage, TerminalReport& report) {
    if (stage != nullptr) {
        report.fail(stage, cutReason(stage));
        return;
    }
    report.done = true;
    report.outcome = "committed";
    report.detail = "cut by a second Ctrl-C before its link was closed";
}

}  // namespace tavctl
