/*
 * Carries out the write job of one terminal and turns whatever happens into a TerminalReport.
 * writeTerminal first runs backUp when a backup folder is set, and goes on to the write sequence
 * only if that succeeded. During the sequence a BoardSink passes steps and percents to the
 * terminal's line of the progress board and remembers the last percent, from which the report of a
 * failed write is filled in. Success and failure both end with the elapsed time and a closing text
 * on the board.
 */
#include "write_job.h"

#include <chrono>

#include "terminal_access.h"
#include "terminal_read.h"
#include "write_report.h"
#include "write_sequence.h"

namespace tavctl {
namespace {

using Clock = std::chrono::steady_clock;

// The backup read waits as long as "read" does by default.
constexpr unsigned kBackupTimeoutMs = 3000;

// The sequence's steps and percents onto the terminal's line of the board.
class BoardSink : public transfer::WriteSink {
public:
    // Holds the board by reference, so the board has to outlive the sink.
    BoardSink(ProgressBoard& board, size_t line, bool play)
        : board_(board), line_(line), play_(play) {}

    void stepReached(transfer::WriteStep step) override {
        board_.stage(line_, transfer::stepText(step));
    }
    void progress(int percent) override {
        lastPercent_ = percent;
        board_.percent(line_, percent);
    }
    bool playAfterWrite() override { return play_; }

    int lastPercent() const { return lastPercent_; }

private:
    ProgressBoard& board_;
    size_t line_;
    bool play_;
    int lastPercent_ = 0;
};

// Reads what the terminal holds into ROOT/NAME. The name was checked to be a
// plain folder name, so it cannot lead out of ROOT.
bool backUp(const TerminalAddress& terminal, const std::string& root, TerminalReport& report,
            ProgressBoard& board, size_t line) {
    // Checked before the name becomes part of a path and before the terminal is read.
    if (!isValidTerminalName(terminal.name)) {
        report.fail("backup", "the name \"" + terminal.name + "\" cannot name a folder");
        return false;
    }
    board.stage(line, "backing up");
    const std::string folder = root + "/" + terminal.name;
    const ReadOutcome read = readTerminal(terminal, kBackupTimeoutMs, folder);
    // A failed read ends the job here, so a terminal is never overwritten without the backup that
    // was asked for. The read's own stage and reason are folded into the reason reported under
    // "backup".
    if (!read.report.done) {
        report.fail("backup",
                    read.report.failedStage + ": " + read.report.reason + "; nothing was written");
        return false;
    }
    report.detail = "backup -> " + folder;
    return true;
}

}  // namespace

TerminalReport writeTerminal(const TerminalAddress& terminal, const WriteJob& job,
                             ProgressBoard& board, size_t line) {
    TerminalReport report = TerminalReport::of(terminal);
    const Clock::time_point start = Clock::now();
    // With no backup root the right side is not evaluated and the write starts at once. After a
    // failed backup the block is skipped, yet the time and the board line below are still set.
    if (job.backupRoot.empty() || backUp(terminal, job.backupRoot, report, board, line)) {
        const std::unique_ptr<device::TerminalDevice> device = deviceFor(terminal);
        BoardSink sink(board, line, job.play);
        const transfer::WriteOutcome outcome =
            transfer::runWriteSequence(*device, {job.package->data(), job.dataTotal}, sink);
        reportWrite(outcome, job.package->size(), report);
        // A failed write reports an estimate from the last percent shown: 120000 bytes stopped at
        // 45 gives 54000. Multiplying first matters, as 45 / 100 alone would be 0 in integers.
        if (!report.done) report.bytes = job.package->size() * sink.lastPercent() / 100;
    }
    // The time covers the backup as well as the write.
    report.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    board.stage(line, report.done ? report.outcome : "FAILED at " + report.failedStage);
    return report;
}

}  // namespace tavctl
