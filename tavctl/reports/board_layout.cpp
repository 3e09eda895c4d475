/*
 * Works out the text of the progress board from job states, clock and console size, without
 * printing or keeping anything between calls. The board starts with the summary, which picks its
 * own wording by width, then spends the remaining rows on the notice and the running jobs. Widths
 * are counted in bytes of the strings.
 */
#include "board_layout.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace tavctl {
namespace {

// A console too small to say anything still gets the summary, cut short.
constexpr size_t kFewestRows = 2;
constexpr size_t kFewestColumns = 2;

struct ByteUnit {
    uint64_t size;
    const char* name;
};

constexpr ByteUnit kByteUnits[] = {{1, "B"}, {1000, "kB"}, {1000 * 1000, "MB"}};

// The largest unit the whole reaches; the bytes moved are said in it too.
const ByteUnit& unitFor(uint64_t total) {
    // The table must stay in ascending order, as the last unit that fits wins: a total of 19700000
    // gives MB, 999 stays in B, and so does 0.
    const ByteUnit* unit = &kByteUnits[0];
    for (const ByteUnit& larger : kByteUnits) {
        if (total >= larger.size) unit = &larger;
    }
    return *unit;
}

std::string inUnit(uint64_t bytes, const ByteUnit& unit) {
    if (unit.size == 1) return std::to_string(bytes);
    char text[32];
    std::snprintf(text, sizeof text, "%.1f",
                  static_cast<double>(bytes) / static_cast<double>(unit.size));
    return text;
}

std::string clockTime(double seconds) {
    // Rounds to the nearest second, and minutes are not folded into hours: 250.4 gives 4:10, 3700
    // gives 61:40.
    const long whole = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

size_t count(const std::vector<JobView>& jobs, JobPhase phase) {
    return static_cast<size_t>(std::count_if(
        jobs.begin(), jobs.end(), [phase](const JobView& job) { return job.phase == phase; }));
}

std::string cut(std::string line, size_t columns) {
    if (line.size() > columns) line.resize(columns);
    return line;
}

}  // namespace

std::string jobLine(const JobView& job, size_t nameWidth) {
    std::string line = job.name;
    // Taking the larger of the two keeps a name longer than the padding whole, where a plain
    // resize would cut it.
    line.resize(std::max(nameWidth, line.size()), ' ');
    return line + "  " + job.text;
}

std::string summaryLine(const std::vector<JobView>& jobs, const BoardClock& clock, size_t width) {
    uint64_t moved = 0;
    uint64_t total = 0;
    for (const JobView& job : jobs) {
        moved += job.bytesMoved;
        total += job.bytesTotal;
    }
    const ByteUnit& unit = unitFor(total);
    const std::string counts = std::to_string(count(jobs, JobPhase::Done)) + " done, " +
                               std::to_string(count(jobs, JobPhase::Failed)) + " failed, " +
                               std::to_string(count(jobs, JobPhase::Running)) + " running, " +
                               std::to_string(count(jobs, JobPhase::Waiting)) + " waiting";
    // Once no job runs or waits, an estimate still held by the clock is ignored.
    const bool unfinished = count(jobs, JobPhase::Running) + count(jobs, JobPhase::Waiting) > 0;
    const bool estimated = unfinished && clock.leftSeconds >= 0;
    const std::string left = estimated ? clockTime(clock.leftSeconds) + " left" : "";
    const std::string elapsed = clockTime(clock.elapsedSeconds);
    // Ordered from the most to the least detailed, because the first one that fits is taken and
    // the last is the one that gets cut.
    const std::string forms[] = {
        counts + "; " + inUnit(moved, unit) + " of " + inUnit(total, unit) + " " + unit.name +
            "; " + elapsed + " elapsed" + (estimated ? ", about " + left : ""),
        counts + "; " + inUnit(moved, unit) + "/" + inUnit(total, unit) + " " + unit.name + "; " +
            elapsed + (estimated ? ", " + left : ""),
        counts + (estimated ? "; " + left : ""),
    };
    for (const std::string& form : forms) {
        if (form.size() <= width) return form;
    }
    return cut(forms[std::size(forms) - 1], width);
}

std::vector<std::string> boardLines(const std::vector<JobView>& jobs, size_t nameWidth,
                                    const BoardClock& clock, ConsoleSize size,
                                    const std::string& notice) {
    // Raising the size to the minimum before subtracting keeps these unsigned values from wrapping
    // round when the console reports 0 rows or columns.
    const size_t room = std::max(size.rows, kFewestRows) - 1;
    const size_t width = std::max(size.columns, kFewestColumns) - 1;
    std::vector<std::string> lines = {summaryLine(jobs, clock, width)};
    // The notice goes in before the slots are counted, so it takes a row from the running jobs;
    // with only one row of room it is dropped.
    if (!notice.empty() && lines.size() < room) lines.push_back(cut(notice, width));
    const size_t slots = room - lines.size();
    const size_t running = count(jobs, JobPhase::Running);
    if (slots == 0 || running == 0) return lines;
    // When not all fit, one slot is kept for the closing count. With 6 rows and no notice there
    // are 4 slots: 4 running jobs are all shown, while 9 give 3 jobs and "+6 more running". A
    // single slot for 2 jobs shows just "+2 more running". The return above for zero slots keeps
    // the subtraction from wrapping.
    const size_t shown = running <= slots ? running : slots - 1;
    const size_t before = lines.size();
    for (const JobView& job : jobs) {
        if (lines.size() - before >= shown) break;
        if (job.phase == JobPhase::Running) lines.push_back(cut(jobLine(job, nameWidth), width));
    }
    if (shown < running) {
        lines.push_back(cut("+" + std::to_string(running - shown) + " more running", width));
    }
    return lines;
}

}  // namespace tavctl
