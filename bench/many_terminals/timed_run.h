// Runs a program to its end and takes the operating system's account of it:
// wall time, CPU time and peak memory of that one child.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct RunFigures {
    int status = -1;         // exit status; 128 + signal when killed; -1 when not started
    double wallSeconds = 0;  // from just before the start to just after the reap
    double cpuSeconds = 0;   // user + system
    long peakKiB = 0;        // largest resident set
};

// Runs `argv` with no standard input, its standard output and error going to
// `outPath` and `errPath`, and waits for it.
RunFigures timedRun(const std::vector<std::string>& argv, const std::string& outPath,
                    const std::string& errPath);

}  // namespace bench
