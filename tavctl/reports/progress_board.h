// The progress of many terminals' jobs at once. On a console the board is a
// summary line (done, failed, running, waiting; bytes; time) with a line per
// running terminal below it, redrawn in place within the console's size as it
// is at each redraw, at most a few times a second, each line written over
// the one before and never the screen cleared (a console that keeps a
// cleared screen in its history would fill it with copies); a terminal that
// ends, and a note, become a line of their own above it, which stays, and
// the note stays on the board too until the run ends. Elsewhere (a pipe, a
// log file, TERM=dumb) each change of stage is a plain line of its own, and
// percents are left out so that logs stay short. Safe to call from the
// jobs' threads.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "board_layout.h"
#include "terminal_report.h"
#include "time_left.h"
#include "write_plan.h"

namespace tavctl {

// What a job's line says when it ends: its outcome, or the stage it failed at.
std::string boardOutcome(const TerminalReport& report);

class ProgressBoard {
public:
    // `names` in report order with the size of each one's package; `live`
    // redraws in place (a console).
    ProgressBoard(std::vector<std::string> names, const std::vector<uint64_t>& packageSizes,
                  std::FILE* stream, bool live);

    // True when `stream` is a console that can show the live board.
    static bool isConsole(std::FILE* stream);

    // Terminal `index` reached `text` ("Working!...", "writing 40%", ...).
    void stage(size_t index, const std::string& text);
    // A percent of the package write; shown on a console only.
    void percent(size_t index, int value);
    // Terminal `index`'s write sends what `plan` says: its bytes count what
    // goes over the line, not the parts the terminal holds already.
    void planned(size_t index, const WritePlan& plan);
    // Terminal `index`'s job has ended as `report` says.
    void ended(size_t index, const TerminalReport& report);
    // A line of its own above the board, e.g. that Ctrl-C was seen, which
    // the board also shows until the run ends.
    void note(const std::string& text);
    // Draws what changed since the last redraw, once its time has come; the
    // run calls it while it waits for its jobs.
    void tick();
    // The bytes of its package write that terminal `index` has sent over
    // the line and had acknowledged.
    uint64_t bytesMoved(size_t index);
    // The run is over and its report follows: nothing more is drawn, so that
    // a job the second Ctrl-C left behind cannot draw over the report.
    void close();

private:
    using Clock = std::chrono::steady_clock;

    // A redraw now when the last was long enough ago, else at a later tick.
    void redrawSoon();
    void redraw(const std::vector<std::string>& lasting);

    std::mutex mutex_;
    std::vector<JobView> jobs_;
    std::vector<uint64_t> packageBytes_;
    std::vector<std::optional<WritePlan>> plans_;
    size_t nameWidth_ = 0;
    std::FILE* stream_;
    bool live_;
    bool closed_ = false;
    Clock::time_point start_ = Clock::now();
    Clock::time_point lastDrawn_ = Clock::time_point::min();
    bool pending_ = false;  // a change not drawn yet
    std::string notice_;
    TimeLeft timeLeft_;
    std::vector<size_t> drawn_;  // the widths of the board's lines now on the console
};

}  // namespace tavctl
