#include "progress_board.h"

#include <algorithm>
#include <cstdlib>

#include "console.h"

namespace tavctl {
namespace {

constexpr char kWaiting[] = "waiting";

// When the console cannot say its size, the size consoles open with.
constexpr ConsoleSize kUsualSize = {24, 80};

// The shortest time between two redraws that only move a job on.
constexpr auto kRedrawEvery = std::chrono::milliseconds(250);

// The rows `widths` take on a console `columns` wide: one that rewraps its
// lines on a resize may have made one line two. Counting a line too many
// only redraws over a line that stays above the board; one too few would
// leave an old line of the board behind.
size_t rowsTaken(const std::vector<size_t>& widths, size_t columns) {
    size_t rows = 0;
    for (size_t width : widths) rows += std::max<size_t>(1, (width + columns - 1) / columns);
    return rows;
}

}  // namespace

std::string boardOutcome(const TerminalReport& report) {
    if (!report.uncertain.empty()) return report.uncertain;
    return report.done ? report.outcome : failedAs(report);
}

ProgressBoard::ProgressBoard(std::vector<std::string> names,
                             const std::vector<uint64_t>& packageSizes, std::FILE* stream,
                             bool live)
    : packageBytes_(names.size(), 0), plans_(names.size()), stream_(stream), live_(live) {
    for (size_t i = 0; i < names.size(); ++i) {
        nameWidth_ = std::max(nameWidth_, names[i].size());
        JobView job;
        job.name = std::move(names[i]);
        job.text = kWaiting;
        job.bytesTotal = packageBytes_[i] = i < packageSizes.size() ? packageSizes[i] : 0;
        jobs_.push_back(std::move(job));
    }
    if (live_) redraw({});
}

bool ProgressBoard::isConsole(std::FILE* stream) {
    // A terminal that calls itself dumb cannot move its cursor.
    const char* terminal = std::getenv("TERM");
    if (terminal != nullptr && std::string(terminal) == "dumb") return false;
    return followsCursorMoves(stream);
}

void ProgressBoard::stage(size_t index, const std::string& text) {
    const std::lock_guard<std::mutex> lock(mutex_);
    JobView& job = jobs_[index];
    job.text = text;
    if (job.phase == JobPhase::Waiting) job.phase = JobPhase::Running;
    if (closed_) return;
    if (!live_) {
        std::fprintf(stream_, "%s: %s\n", job.name.c_str(), text.c_str());
        std::fflush(stream_);
        return;
    }
    redrawSoon();
}

void ProgressBoard::percent(size_t index, int value) {
    const std::lock_guard<std::mutex> lock(mutex_);
    JobView& job = jobs_[index];
    job.bytesMoved =
        lineBytesAt(plans_[index] ? &*plans_[index] : nullptr, packageBytes_[index], value);
    if (!live_ || closed_) return;
    job.text = "writing " + std::to_string(value) + "%";
    job.phase = JobPhase::Running;
    redrawSoon();
}

void ProgressBoard::planned(size_t index, const WritePlan& plan) {
    const std::lock_guard<std::mutex> lock(mutex_);
    plans_[index] = plan;
    jobs_[index].bytesTotal = plan.lineBytes;
    jobs_[index].bytesMoved = std::min(jobs_[index].bytesMoved, plan.lineBytes);
}

void ProgressBoard::ended(size_t index, const TerminalReport& report) {
    const std::lock_guard<std::mutex> lock(mutex_);
    JobView& job = jobs_[index];
    job.phase = report.done ? JobPhase::Done : JobPhase::Failed;
    job.text = boardOutcome(report);
    if (live_ && !closed_) redraw({jobLine(job, nameWidth_)});
}

void ProgressBoard::note(const std::string& text) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return;
    if (live_) {
        notice_ = text;
        redraw({text});
        return;
    }
    std::fprintf(stream_, "%s\n", text.c_str());
    std::fflush(stream_);
}

uint64_t ProgressBoard::bytesMoved(size_t index) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return jobs_[index].bytesMoved;
}

void ProgressBoard::tick() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (pending_ && live_ && !closed_ && Clock::now() - lastDrawn_ >= kRedrawEvery) redraw({});
}

void ProgressBoard::close() {
    const std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
}

void ProgressBoard::redrawSoon() {
    pending_ = true;
    if (Clock::now() - lastDrawn_ >= kRedrawEvery) redraw({});
}

// The board ends just above the cursor: go up to its first line and write
// the lasting lines and the board over it, each line ending with an erase
// to its end; what is left of a longer board before is erased line by line
// and the cursor taken back under the new one. One write, so that the
// console never shows half a board.
void ProgressBoard::redraw(const std::vector<std::string>& lasting) {
    ConsoleSize size = consoleSize(stream_);
    if (size.rows == 0 || size.columns == 0) size = kUsualSize;
    const Clock::time_point now = Clock::now();
    BoardClock clock;
    clock.elapsedSeconds = std::chrono::duration<double>(now - start_).count();
    uint64_t moved = 0, total = 0;
    for (const JobView& job : jobs_) moved += job.bytesMoved, total += job.bytesTotal;
    clock.leftSeconds = timeLeft_.update(clock.elapsedSeconds, moved, total);
    const std::vector<std::string> lines = boardLines(jobs_, nameWidth_, clock, size, notice_);
    std::string out;
    const size_t up = rowsTaken(drawn_, size.columns);
    if (up > 0) out += "\033[" + std::to_string(up) + "A";
    out += "\r";
    for (const std::string& line : lasting) out += line + "\033[K\n";
    drawn_.clear();
    for (const std::string& line : lines) {
        out += line + "\033[K\n";
        drawn_.push_back(line.size());
    }
    const size_t written = lasting.size() + lines.size();
    if (up > written) {
        for (size_t row = written; row < up; ++row) out += "\033[K\n";
        out += "\033[" + std::to_string(up - written) + "A";
    }
    std::fwrite(out.data(), 1, out.size(), stream_);
    std::fflush(stream_);
    lastDrawn_ = now;
    pending_ = false;
}

}  // namespace tavctl
