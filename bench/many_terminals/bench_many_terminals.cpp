// Writes a full-size package of six prompts with the native tavctl to many
// termsim processes on loopback, each paced like a 115200 baud line, N jobs
// at a time, and sets the time taken against the ideal: as many rounds as
// the jobs need (terminals / jobs, rounded up) of one write's time, measured
// in the same run by writing one terminal alone; and against as many rounds of
// the line's own time for the package. tavctl's CPU time and peak memory are
// the operating system's account of the process; the terminals' CPU time is
// theirs over the same run; "write s" is the median of the seconds tavctl
// reports per terminal, which shows whether jobs side by side slow each
// write. A run counts only when every terminal committed the package byte
// for byte.
//
//   bench_many_terminals [--terminals N] [--jobs J,J...] [--line-rate BAUD] [--plain] [--keep]
//
// Defaults: 50 terminals, jobs 8 and 50, 115200 baud. tavctl's progress goes
// to a console, as an operator sees it, with its line per terminal rewritten
// in place; --plain sends it to a file instead (plain lines). --keep leaves
// the work folder (stores, terminals files, tavctl's reports) in place.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "path_package.h"
#include "bench_run.h"
#include "prompt_set.h"
#include "terminal_farm.h"
#include "timed_run.h"

namespace {

struct Settings {
    size_t terminals = 50;
    std::vector<long> jobs = {8, 50};
    long lineRate = 115200;
    bool keep = false;
    bench::ErrorStream progress = bench::ErrorStream::Console;
};

bool parseSettings(int argc, char** argv, Settings& settings) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--keep" || option == "--plain") {
            if (option == "--keep") settings.keep = true;
            if (option == "--plain") settings.progress = bench::ErrorStream::File;
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        if (option == "--terminals") {
            settings.terminals = std::strtoul(value.c_str(), nullptr, 10);
        } else if (option == "--line-rate") {
            settings.lineRate = std::strtol(value.c_str(), nullptr, 10);
        } else if (option == "--jobs") {
            settings.jobs.clear();
            std::istringstream list(value);
            for (std::string item; std::getline(list, item, ',');) {
                settings.jobs.push_back(std::strtol(item.c_str(), nullptr, 10));
            }
        } else {
            return false;
        }
    }
    if (settings.terminals == 0 || settings.lineRate <= 0) return false;
    for (long jobs : settings.jobs) {
        if (jobs < 1) return false;
    }
    return true;
}

// The median of the seconds on tavctl's report lines ("NAME  ADDRESS  committed
// 393228 bytes  35.14 s"); 0 when there are none.
double medianReportedSeconds(const std::string& reportPath) {
    std::ifstream report(reportPath);
    std::vector<double> seconds;
    for (std::string line; std::getline(report, line);) {
        const size_t bytes = line.find(" bytes  ");
        if (bytes == std::string::npos) continue;
        seconds.push_back(std::strtod(line.c_str() + bytes + 8, nullptr));
    }
    if (seconds.empty()) return 0;
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

// One tavctl write of a fresh package to the farm's first `count` terminals.
struct WriteRun {
    bench::RunFigures figures;
    double termsimCpuSeconds = 0;  // all the terminals' together
    size_t packageBytes = 0;
    double medianWriteSeconds = 0;        // of tavctl's report lines
    std::vector<std::string> notHolding;  // terminals without the package
    std::string reportPath;
    bool counts() const { return figures.status == 0 && notHolding.empty(); }
};

class Bench {
public:
    Bench(std::string root, bench::TerminalFarm& farm, bench::ErrorStream progress)
        : root_(std::move(root)), farm_(farm), progress_(progress) {}

    WriteRun write(size_t count, long jobs) {
        const std::string label = std::to_string(count) + "x" + std::to_string(jobs);
        WriteRun run;
        const std::vector<std::string> prompts = bench::writePromptSet(root_, ++variant_);
        const std::string terminals = root_ + "/terminals-" + label + ".txt";
        if (prompts.empty() || !farm_.writeTerminalsFile(terminals, count)) {
            std::fprintf(stderr, "bench: cannot write its files under %s\n", root_.c_str());
            return run;
        }
        std::vector<std::string> argv = {TAVCTL_PATH, "write",  "--terminals",
                                         terminals,   "--jobs", std::to_string(jobs)};
        argv.insert(argv.end(), prompts.begin(), prompts.end());
        run.reportPath = root_ + "/report-" + label + ".txt";
        const double termsimCpuBefore = farm_.cpuSeconds();
        run.figures =
            bench::timedRun(argv, run.reportPath, root_ + "/progress-" + label + ".txt", progress_);
        run.termsimCpuSeconds = farm_.cpuSeconds() - termsimCpuBefore;
        const std::vector<uint8_t> package = wavebuild::buildPackageFromPaths(prompts).bytes;
        run.packageBytes = package.size();
        run.notHolding = farm_.notHolding(package, count);
        run.medianWriteSeconds = medianReportedSeconds(run.reportPath);
        if (!run.counts()) {
            std::fprintf(stderr,
                         "bench: tavctl exit %d; %zu of %zu terminals without the package%s%s\n",
                         run.figures.status, run.notHolding.size(), count,
                         run.notHolding.empty() ? "" : ", first ",
                         run.notHolding.empty() ? "" : run.notHolding[0].c_str());
        }
        return run;
    }

private:
    std::string root_;
    bench::TerminalFarm& farm_;
    bench::ErrorStream progress_;
    uint32_t variant_ = 0;
};

// One row: the run's time against `rounds` of one write alone (`one`), and,
// since a write alone is the first to suffer when the processors are
// scarce, against `rounds` of the line's own time for the package too.
void printRow(const char* what, long jobs, double rounds, double one, long lineRate,
              const WriteRun& run) {
    const double total = run.figures.wallSeconds;
    const double line = rounds * static_cast<double>(run.packageBytes) * 10 / lineRate;
    std::printf("%-9s %4ld  %7.2f  %7.2f  %5.3f  %7.2f  %5.3f  %7.2f  %6.2f  %8.1f  %11.2f  %s\n",
                what, jobs, total, rounds * one, total / (rounds * one), line, total / line,
                run.medianWriteSeconds, run.figures.cpuSeconds, run.figures.peakKiB / 1024.0,
                run.termsimCpuSeconds, run.counts() ? "all committed" : "VOID");
    std::fflush(stdout);
}

int runBench(const Settings& settings, const std::string& root) {
    std::string error;
    auto farm = bench::TerminalFarm::start(settings.terminals, settings.lineRate, root, error);
    if (!farm) {
        std::fprintf(stderr, "bench: cannot start the terminals: %s\n", error.c_str());
        return 1;
    }
    Bench bench(root, *farm, settings.progress);
    std::printf(
        "%zu termsim on loopback, each paced at %ld baud; progress to a %s; %u processors; "
        "load %s\n",
        settings.terminals, settings.lineRate,
        settings.progress == bench::ErrorStream::Console ? "console" : "file",
        std::thread::hardware_concurrency(), bench::loadAverage().c_str());
    std::printf("%-9s %4s  %7s  %7s  %5s  %7s  %5s  %7s  %6s  %8s  %11s\n", "run", "jobs",
                "total s", "ideal s", "ratio", "line s", "ratio", "write s", "CPU s", "peak MiB",
                "termsim CPU");
    const WriteRun alone = bench.write(1, 1);
    const double one = alone.figures.wallSeconds;
    printRow("one alone", 1, 1, one, settings.lineRate, alone);
    bool allCount = alone.counts();
    for (long jobs : settings.jobs) {
        const WriteRun run = bench.write(settings.terminals, jobs);
        const double rounds = std::ceil(static_cast<double>(settings.terminals) / jobs);
        printRow("all", jobs, rounds, one, settings.lineRate, run);
        allCount = allCount && run.counts();
    }
    std::printf("load after: %s\n", bench::loadAverage().c_str());
    return allCount ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!parseSettings(argc, argv, settings)) {
        std::fprintf(stderr,
                     "usage: bench_many_terminals [--terminals N] [--jobs J,J...] "
                     "[--line-rate BAUD] [--plain] [--keep]\n");
        return 2;
    }
    return bench::runInWorkFolder("many-terminals-", settings.keep, [&](const std::string& root) {
        return runBench(settings, root);
    });
}
