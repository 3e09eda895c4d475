// The progress of many terminals' jobs at once. On a console each terminal
// has a line of its own, rewritten in place as its job moves on; elsewhere
// (a pipe, a log file) each change of stage is a plain line of its own, and
// percents are left out so that logs stay short. Safe to call from the jobs'
// threads.
#pragma once

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace tavctl {

class ProgressBoard {
public:
    // `names` in report order; `live` rewrites lines in place (a console).
    ProgressBoard(std::vector<std::string> names, std::FILE* stream, bool live);

    // True when `stream` is a console.
    static bool isConsole(std::FILE* stream);

    // Terminal `index` reached `text` ("Working!...", "writing 40%", ...).
    void stage(size_t index, const std::string& text);
    // A percent of the package write; shown on a console only.
    void percent(size_t index, int value);
    // A line of its own below the terminals' lines, e.g. that Ctrl-C was seen.
    void note(const std::string& text);
    // The last text given to stage() for terminal `index`, "waiting" before any.
    std::string lastStage(size_t index);

private:
    void show(size_t index, const std::string& text);

    std::mutex mutex_;
    std::vector<std::string> names_;
    std::vector<std::string> texts_;
    std::vector<std::string> stages_;
    size_t notes_ = 0;  // lines below the terminals' lines
    std::FILE* stream_;
    bool live_;
    size_t nameWidth_ = 0;
};

}  // namespace tavctl
