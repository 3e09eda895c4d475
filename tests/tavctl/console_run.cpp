/*
 * Starts a child on the slave end of a new pseudo-terminal and pumps the master end into the
 * result and the screen model until the console closes. The size is set before the fork, so the
 * child finds it at its first query. Resize and interrupt are triggered from inside the read loop
 * by what has been sent so far. The child is reaped and its report read only after the loop, when
 * the report is complete.
 */
#include "console_run.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "test_fixtures.h"

namespace screen {
namespace {

bool setSize(int console, size_t rows, size_t columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    return ::ioctl(console, TIOCSWINSZ, &size) == 0;
}

// The master end of a new pseudo-terminal, -1 on failure.
int openConsole(std::string& slaveName) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    const char* name = nullptr;
    if (master < 0) return -1;
    // The order matters: the slave has to be granted and unlocked before it can be opened by name.
    if (grantpt(master) != 0 || unlockpt(master) != 0 || (name = ptsname(master)) == nullptr) {
        ::close(master);
        return -1;
    }
    slaveName = name;
    return master;
}

// Searches all that was sent, not the last read, so a text split over two reads is still found.
bool sentNow(const std::string& sent, const std::string& text) {
    return !text.empty() && sent.find(text) != std::string::npos;
}

[[noreturn]] void execTavctl(const ConsoleRun& run, const std::string& slaveName,
                             const std::string& reportPath) {
    const int none = ::open("/dev/null", O_RDONLY);
    const int report = ::open(reportPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A session of its own, so that the console becomes its controlling terminal.
    const int console = ::setsid() >= 0 ? ::open(slaveName.c_str(), O_RDWR) : -1;
    // 126 means the set-up failed, 127 below that the exec did. _exit keeps the child from running
    // the test program's exit handlers.
    if (none < 0 || report < 0 || console < 0) _exit(126);
    ::dup2(none, 0);
    ::dup2(report, 1);
    ::dup2(console, 2);
    ::setenv("TERM", run.term.c_str(), 1);
    ::unsetenv("NO_COLOR");
    std::vector<char*> argv = {const_cast<char*>("tavctl")};
    for (const std::string& argument : run.arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(TAVCTL_BINARY, argv.data());
    _exit(127);
}

}  // namespace

ConsoleResult runOnConsole(const ConsoleRun& run, const std::string& reportPath,
                           ScreenModel& screen) {
    ConsoleResult result;
    std::string slaveName;
    const int master = openConsole(slaveName);
    if (master < 0 || !setSize(master, run.rows, run.columns)) return result;
    const pid_t child = ::fork();
    if (child == 0) execTavctl(run, slaveName, reportPath);
    char buffer[4096];
    // The master reads EIO once the child has closed the console.
    for (;;) {
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        const std::string bytes(buffer, static_cast<size_t>(got));
        result.sent += bytes;
        screen.feed(bytes);
        if (!result.resized && sentNow(result.sent, run.resizeAfter)) {
            result.resized = setSize(master, run.resizeRows, run.resizeColumns);
            screen.resize(run.resizeRows, run.resizeColumns);
        }
        if (!result.interrupted && sentNow(result.sent, run.interruptAfter)) {
            result.interrupted = ::kill(child, SIGINT) == 0;
        }
    }
    ::close(master);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return result;
    // A run ended by SIGINT, signal 2, gives 130; one that handles it gives its own exit status.
    result.status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    result.report = termsim::readWholeFile(reportPath);
    return result;
}

}  // namespace screen
