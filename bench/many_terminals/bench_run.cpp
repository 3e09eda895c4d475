/*
 * Reads the machine's load and wraps a benchmark's run in a temporary folder, whose fate hangs on
 * the status the run returns.
 */
#include "bench_run.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "test_fixtures.h"

namespace bench {

std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

int runInWorkFolder(const std::string& prefix, bool keep,
                    const std::function<int(const std::string& root)>& run) {
    const std::string root = termsim::makeTempDirectory(prefix);
    if (root.empty()) {
        std::fprintf(stderr, "bench: cannot create a work folder\n");
        return 1;
    }
    const int status = run(root);
    // A failed run keeps its folder even without `keep`, so that its output can still be looked
    // at.
    if (keep || status != 0) {
        std::printf("work folder kept: %s\n", root.c_str());
    } else {
        std::filesystem::remove_all(root);
    }
    return status;
}

}  // namespace bench
