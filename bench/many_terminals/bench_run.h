// What each benchmark of the farm does around its run: a work folder of its
// own, kept when asked or when the run failed, and the machine's load to
// print beside its figures.
#pragma once

#include <functional>
#include <string>

namespace bench {

// The 1, 5 and 15 minute load averages, as /proc/loadavg gives them.
std::string loadAverage();

// Runs `run` in a fresh folder named from `prefix`, removes the folder
// afterwards unless `keep` or the run failed (saying where it is kept), and
// returns the run's status (1 when no folder could be made).
int runInWorkFolder(const std::string& prefix, bool keep,
                    const std::function<int(const std::string& root)>& run);

}  // namespace bench
