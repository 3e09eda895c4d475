// How long the site check takes against reading the site back: the native
// tavctl's "status" of many termsim processes on loopback, each paced like
// a 115200 baud line and holding the largest package, beside "read" of the
// same terminals, J at a time as "xargs -P J" would run them (the way to
// know what a site holds before status). Both are measured in the same run;
// the figures that count are their ratio, and the status's against one read
// alone. A run counts only when status exits 0 (every terminal holds the
// package wanted) and every read saved the package byte for byte.
//
//   bench_site_status [--terminals N] [--jobs J] [--line-rate BAUD] [--keep]
//
// Defaults: 50 terminals, 8 jobs, 115200 baud.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
    long jobs = 8;
    long lineRate = 115200;
    bool keep = false;
};

bool parseSettings(int argc, char** argv, Settings& settings) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--keep") {
            settings.keep = true;
            continue;
        }
        // Every option but --keep takes a value, so a last argument without one is refused before
        // its name is looked at.
        if (i + 1 >= argc) return false;
        const long value = std::strtol(argv[++i], nullptr, 10);
        if (option == "--terminals") {
            settings.terminals = static_cast<size_t>(value);
        } else if (option == "--jobs") {
            settings.jobs = value;
        } else if (option == "--line-rate") {
            settings.lineRate = value;
        } else {
            return false;
        }
    }
    // Text without a leading number parses as 0, so this test turns it away too.
    return settings.terminals > 0 && settings.jobs > 0 && settings.lineRate > 0;
}

std::vector<std::string> tavctl(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), TAVCTL_PATH);
    return arguments;
}

// Holds one written site and runs tavctl against it. setUp must succeed first: it fills the
// prompts, the terminals file and the expected bytes that status and readOne rely on. The farm and
// the settings are held by reference and must outlive the object.
class SiteBench {
public:
    SiteBench(std::string root, bench::TerminalFarm& farm, const Settings& settings)
        : root_(std::move(root)), farm_(farm), settings_(settings) {}

    bool setUp() {
        prompts_ = bench::writePromptSet(root_, 1);
        site_ = root_ + "/site.txt";
        if (prompts_.empty() || !farm_.writeTerminalsFile(site_, farm_.size())) return false;
        // The expected bytes are built here from the same prompt files tavctl is given, so the
        // checks do not depend on what tavctl reports.
        package_ = wavebuild::buildPackageFromPaths(prompts_).bytes;
        // The write is preparation and enters no printed figure, so its job count is fixed and
        // does not follow --jobs.
        std::vector<std::string> write = {"write", "--terminals", site_, "--jobs", "50"};
        write.insert(write.end(), prompts_.begin(), prompts_.end());
        const bench::RunFigures written = run("write", tavctl(write));
        return written.status == 0 && farm_.notHolding(package_, farm_.size()).empty();
    }

    // With `wanted` the prompt files follow the options, naming the package to check for; without
    // it tavctl gets only the terminals. The two labels differ so that the second run does not
    // write over the first one's output files.
    bench::RunFigures status(bool wanted) {
        std::vector<std::string> arguments = {"status", "--terminals", site_, "--jobs",
                                              std::to_string(settings_.jobs)};
        if (wanted) arguments.insert(arguments.end(), prompts_.begin(), prompts_.end());
        return run(wanted ? "status" : "status-site", tavctl(arguments));
    }

    // One "tavctl read" of terminal `index`; true when it saved the package.
    bool readOne(size_t index, bench::RunFigures* figures = nullptr) {
        // The index names the folder and both output files, which keeps reads running side by side
        // apart.
        const std::string name = "read-" + std::to_string(index);
        const std::string folder = root_ + "/" + name;
        const bench::RunFigures read =
            run(name, tavctl({"read", "--terminal", farm_.address(index), folder}));
        if (figures) *figures = read;
        // A package.bin that cannot be opened comes back as an empty string, so it fails the
        // comparison with a package that has bytes.
        const std::string saved = readFile(folder + "/package.bin");
        return read.status == 0 && saved == std::string(package_.begin(), package_.end());
    }

    // Every terminal read, `jobs` reads at a time; the seconds it took.
    double readSite(bool& allSaved) {
        std::atomic<size_t> next{0};
        // Workers only ever set this to false, so one failed read marks the whole site. The other
        // reads still go on, and the time covers every terminal.
        std::atomic<bool> saved{true};
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> workers;
        for (long j = 0; j < settings_.jobs; ++j) {
            workers.emplace_back([&]() {
                // Each worker claims the next index from the shared counter, so no terminal is
                // read twice and a slow read holds up only its own worker. With 50 terminals and 8
                // jobs the counter ends at 58: 50 claims that read, and one past the end for each
                // worker.
                for (size_t i = next++; i < farm_.size(); i = next++) {
                    if (!readOne(i)) saved = false;
                }
            });
        }
        // The workers use `next` and `saved` by reference, so they must all have ended before the
        // result is taken and the function returns.
        for (std::thread& worker : workers) worker.join();
        allSaved = saved;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    size_t packageBytes() const { return package_.size(); }

private:
    bench::RunFigures run(const std::string& label, const std::vector<std::string>& argv) {
        // The label alone decides the file names, so runs that overlap need different labels.
        return bench::timedRun(argv, root_ + "/" + label + ".out", root_ + "/" + label + ".err",
                               bench::ErrorStream::File);
    }

    static std::string readFile(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    std::string root_;
    bench::TerminalFarm& farm_;
    const Settings& settings_;
    std::vector<std::string> prompts_;
    std::vector<uint8_t> package_;
    std::string site_;
};

int runBench(const Settings& settings, const std::string& root) {
    std::string error;
    auto farm = bench::TerminalFarm::start(settings.terminals, settings.lineRate, root, error);
    if (!farm) {
        std::fprintf(stderr, "bench: cannot start the terminals: %s\n", error.c_str());
        return 1;
    }
    SiteBench site(root, *farm, settings);
    if (!site.setUp()) {
        std::fprintf(stderr, "bench: the site could not be written its package\n");
        return 1;
    }
    std::printf(
        "%zu termsim on loopback, each paced at %ld baud, holding %zu bytes; jobs %ld; "
        "%u processors; load %s\n",
        settings.terminals, settings.lineRate, site.packageBytes(), settings.jobs,
        std::thread::hardware_concurrency(), bench::loadAverage().c_str());
    // The measurements follow one another, so none competes with another for the terminals or the
    // processors.
    const bench::RunFigures status = site.status(true);
    const bench::RunFigures glance = site.status(false);
    bench::RunFigures one;
    // This single read gives the time that both status runs and the site's read are divided by
    // below, and it has the farm to itself.
    const bool oneSaved = site.readOne(0, &one);
    bool allSaved = false;
    const double readSeconds = site.readSite(allSaved);
    // The line's own time counts 10 bits a byte: 393228 bytes at 115200 baud would take 3932280 /
    // 115200, about 34.13 s.
    const double line = static_cast<double>(site.packageBytes()) * 10 / settings.lineRate;
    std::printf("%-26s %9s  %s\n", "run", "seconds", "ratio");
    std::printf("%-26s %9.2f  %.4f of the site's read, %.4f of one read\n",
                "status, package wanted", status.wallSeconds, status.wallSeconds / readSeconds,
                status.wallSeconds / one.wallSeconds);
    std::printf("%-26s %9.2f  %.4f of the site's read, %.4f of one read\n",
                "status, site at a glance", glance.wallSeconds, glance.wallSeconds / readSeconds,
                glance.wallSeconds / one.wallSeconds);
    std::printf("%-26s %9.2f  %.3f of the line's time (%.2f s)\n", "one read alone",
                one.wallSeconds, one.wallSeconds / line, line);
    // The ideal is as many rounds of one read as the jobs need, rounded up because a last, partly
    // filled round still takes a full read: 50 terminals with 8 jobs give 6.25, so 7 rounds. A
    // ratio near 1 means that reads side by side hardly slow each other.
    std::printf("%-26s %9.2f  %.3f of %.0f rounds of one read\n", "the site's read", readSeconds,
                readSeconds / (std::ceil(static_cast<double>(settings.terminals) / settings.jobs) *
                               one.wallSeconds),
                std::ceil(static_cast<double>(settings.terminals) / settings.jobs));
    std::printf("status CPU %.2f s; load after: %s\n", status.cpuSeconds,
                bench::loadAverage().c_str());
    // The figures are printed before this verdict, so a void run shows them too. Its status of 1
    // also makes runInWorkFolder keep the folder with tavctl's output.
    const bool counts = status.status == 0 && glance.status == 0 && oneSaved && allSaved;
    if (!counts) std::printf("VOID: a status failed or a read did not save the package\n");
    return counts ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    // Bad arguments end here with status 2, before a work folder is made or a terminal started; 1
    // is left for runs that failed or do not count.
    if (!parseSettings(argc, argv, settings)) {
        std::fprintf(stderr,
                     "usage: bench_site_status [--terminals N] [--jobs J] [--line-rate BAUD] "
                     "[--keep]\n");
        return 2;
    }
    return bench::runInWorkFolder("site-status-", settings.keep, [&](const std::string& root) {
        return runBench(settings, root);
    });
}
