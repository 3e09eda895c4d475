#include "timed_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace bench {
namespace {

double seconds(const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; }

[[noreturn]] void execChild(std::vector<char*>& argv, const std::string& outPath,
                            const std::string& errPath) {
    const int none = open("/dev/null", O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (none < 0 || out < 0 || err < 0) _exit(126);
    dup2(none, 0);
    dup2(out, 1);
    dup2(err, 2);
    execv(argv[0], argv.data());
    _exit(127);
}

}  // namespace

RunFigures timedRun(const std::vector<std::string>& argv, const std::string& outPath,
                    const std::string& errPath) {
    std::vector<std::string> words = argv;
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);

    RunFigures figures;
    const auto began = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) return figures;
    if (child == 0) execChild(pointers, outPath, errPath);

    int status = 0;
    rusage usage{};
    pid_t reaped;
    do {
        reaped = wait4(child, &status, 0, &usage);
    } while (reaped < 0 && errno == EINTR);
    figures.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (reaped != child) return figures;
    figures.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    figures.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    figures.peakKiB = usage.ru_maxrss;  // kilobytes on Linux
    return figures;
}

}  // namespace bench
