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

// Where the child's standard error goes: a plain file, or a console (a
// pseudo-terminal read as fast as it is written, as a terminal window would,
// and copied to the file).
enum class ErrorStream { File, Console };

// Runs `argv` with no standard input, its standard output going to
// `outPath` and its standard error to `errPath` as `errorStream` says, and
// waits for it.
RunFigures timedRun(const std::vector<std::string>& argv, const std::string& outPath,
                    const std::string& errPath, ErrorStream errorStream);

}  // namespace bench
