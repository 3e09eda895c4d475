// tavctl run as an operator runs it: its standard error on a console (a
// pseudo-terminal of a chosen size, read as fast as it is written) and its
// standard output, the report, in a file. What the console shows goes
// through a screen model; the console may be resized once, mid-run.
#pragma once

#include <string>
#include <vector>

#include "screen_model.h"

namespace screen {

struct ConsoleRun {
    std::vector<std::string> arguments;  // tavctl's
    std::string term;                    // the TERM it sees
    size_t rows = 0;
    size_t columns = 0;
    std::string resizeAfter;  // once the console has been sent this, it is resized;
    size_t resizeRows = 0;    // "" for never
    size_t resizeColumns = 0;
    std::string interruptAfter;  // once the console has been sent this, Ctrl-C; "" for never
};

struct ConsoleResult {
    int status = -1;     // tavctl's exit status, 128 + a signal
    std::string report;  // its standard output
    std::string sent;    // every byte it wrote to the console
    bool resized = false;
    bool interrupted = false;
};

// Runs TAVCTL_BINARY; `screen` must have the run's first size.
ConsoleResult runOnConsole(const ConsoleRun& run, const std::string& reportPath,
                           ScreenModel& screen);

}  // namespace screen
