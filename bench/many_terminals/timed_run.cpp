/*
 * Forks and executes one program, then turns what wait4 reports about it into figures. The
 * argument list and any pseudo-terminal are made ready before the clock starts, and the child only
 * redirects its three standard streams and executes. With a console, a second thread copies the
 * child's error output to the file while the calling thread waits. The status stays -1 when the
 * console setup, the fork or the wait fails.
 */
#include "timed_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace bench {
namespace {

double seconds(const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; }

// The master end of a new pseudo-terminal, -1 on failure; `slaveName` names
// the end the child opens.
int openConsole(std::string& slaveName) {
    // O_NOCTTY keeps the console from becoming this process's own controlling terminal, and
    // O_CLOEXEC keeps the master end out of the executed program.
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) return -1;
    const char* name = nullptr;
    if (grantpt(master) != 0 || unlockpt(master) != 0 || (name = ptsname(master)) == nullptr) {
        close(master);
        return -1;
    }
    slaveName = name;
    return master;
}

// Copies what the child writes to its console into `file` until the child
// has closed it (the master then reads EIO).
void drainConsole(int master, int file) {
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        if (write(file, buffer, static_cast<size_t>(got)) < 0) return;
    }
}

[[noreturn]] void execChild(std::vector<char*>& argv, const std::string& outPath,
                            const std::string& errPath, const std::string& consoleName) {
    const int none = open("/dev/null", O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = -1;
    if (consoleName.empty()) {
        err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    } else if (setsid() >= 0) {
        err = open(consoleName.c_str(), O_RDWR);  // becomes the controlling terminal
    }
    // _exit skips the exit handlers and the stdio buffers inherited from the parent, which would
    // otherwise be flushed twice. 126 means a stream could not be opened, 127 that the program
    // could not be executed.
    if (none < 0 || out < 0 || err < 0) _exit(126);
    dup2(none, 0);
    dup2(out, 1);
    dup2(err, 2);
    execv(argv[0], argv.data());
    _exit(127);
}

}  // namespace

RunFigures timedRun(const std::vector<std::string>& argv, const std::string& outPath,
                    const std::string& errPath, ErrorStream errorStream) {
    // execv takes writable strings, so the words are copied. The pointers lead into these copies,
    // which must stay unchanged until the fork.
    std::vector<std::string> words = argv;
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);

    RunFigures figures;
    std::string consoleName;
    int master = -1;
    int copy = -1;
    if (errorStream == ErrorStream::Console) {
        master = openConsole(consoleName);
        copy = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (master < 0 || copy < 0) {
            if (master >= 0) close(master);
            if (copy >= 0) close(copy);
            return figures;
        }
    }
    const auto began = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) execChild(pointers, outPath, errPath, consoleName);
    std::thread drain;
    // Started after the fork, so the child is copied before this thread exists, and before the
    // wait, because a child writing to a full console would block and never exit.
    if (child > 0 && master >= 0) drain = std::thread(drainConsole, master, copy);

    int status = 0;
    rusage usage{};
    pid_t reaped = -1;
    while (child > 0 && (reaped = wait4(child, &status, 0, &usage)) < 0 && errno == EINTR) {
    }
    // Taken before the join, so time spent copying the last console output is not counted.
    figures.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    // The thread uses both descriptors, so it must end before they are closed. It ends once no
    // process holds the console open, which includes any the child left behind.
    if (drain.joinable()) drain.join();
    if (master >= 0) close(master);
    if (copy >= 0) close(copy);
    if (child < 0 || reaped != child) return figures;
    // An exit with 3 gives 3; a kill by signal 9 gives 137.
    figures.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    figures.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    figures.peakKiB = usage.ru_maxrss;  // kilobytes on Linux
    return figures;
}

}  // namespace bench
