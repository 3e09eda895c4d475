// What the live progress board draws, worked out from the jobs' states and
// the console's size alone, so that it is the same on every platform and
// can be checked without a console: a summary line, then the terminals being
// written, never more lines than the console has rows nor wider than it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console.h"

namespace tavctl {

enum class JobPhase { Waiting, Running, Done, Failed };

struct JobView {
    std::string name;
    std::string text;  // its last stage, or "writing 40%"
    JobPhase phase = JobPhase::Waiting;
    uint64_t bytesMoved = 0;
    uint64_t bytesTotal = 0;  // its package's size
};

// "gate-1  committed": the name padded to `nameWidth`, then the text.
std::string jobLine(const JobView& job, size_t nameWidth);

// The run's time: how long it has run and, when there is an estimate
// (time_left.h), how long it has left.
struct BoardClock {
    double elapsedSeconds = 0;
    double leftSeconds = -1;  // negative: no estimate
};

// "3 done, 1 failed, 8 running, 38 waiting; 1.2 of 19.7 MB; 0:42 elapsed,
// about 4:10 left", or where that is wider than `width` the shortest form
// that fits: "...; 1.2/19.7 MB; 0:42, 4:10 left", then without the bytes
// and the time elapsed; only a console narrower than that cuts it.
std::string summaryLine(const std::vector<JobView>& jobs, const BoardClock& clock,
                        size_t width = static_cast<size_t>(-1));

// The summary, `notice` under it when there is one (that Ctrl-C was seen),
// then the running jobs in order. The cursor's own line stays free, so the
// board takes at most one row less than the console; when the running jobs
// do not all fit, its last line says how many more run. Each line is cut
// one column short of the width, so that none wraps.
std::vector<std::string> boardLines(const std::vector<JobView>& jobs, size_t nameWidth,
                                    const BoardClock& clock, ConsoleSize size,
                                    const std::string& notice = "");

}  // namespace tavctl
