// The speed half of the conversion bench: commands timed side by side, each
// against a reference timed in the same run, so that the ratios hold on any
// machine and under any load that lasts the run.
#pragma once

#include <string>

namespace benchconvert {

// Runs the commands of the table at `tablePath` `rounds` times, one after
// the other in each round so that a change of the machine's load falls on
// all of them alike, and prints for each the median wall and CPU seconds,
// the CPU less that of its program's start, and its ratio to its
// reference's. A table line is tab-separated: name; reference (a name above
// it, or -); start (the name of a line above that only starts the same
// program, or -); aim (the highest ratio wanted, or -); then the program (a
// full path) and its arguments. The ratio is of CPU less the start when both
// lines name a start, else of CPU. Returns 1 when a command fails or a line
// is wrong.
int timeTable(int rounds, const std::string& tablePath);

}  // namespace benchconvert
