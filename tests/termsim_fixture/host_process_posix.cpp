// The host's launch: a child process, reaped with waitpid.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host_process.h"

namespace fixture {
namespace {

int signalNumber(Signal signal) {
    switch (signal) {
        case Signal::Interrupt:
            return SIGINT;
        case Signal::Terminate:
            return SIGTERM;
        case Signal::Kill:
            break;
    }
    return SIGKILL;
}

}  // namespace

bool HostProcess::launch(const std::vector<std::string>& words, const std::string& outputPath,
                         const std::string& errorsPath, std::string& error) {
    // execvp takes pointers to writable strings, so `copies` owns the text that `argv` points
    // into, with a null to end the list. Both are built before the fork, which leaves the child
    // little to do but open files and exec.
    std::vector<std::string> copies = words;
    std::vector<char*> argv;
    for (std::string& word : copies) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        error = "fork failed";
        return false;
    }
    if (child == 0) {
        const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int none = open("/dev/null", O_RDONLY);
        dup2(none, 0);
        dup2(out, 1);
        dup2(err, 2);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stream buffers
        // inherited from the test. launch has still returned true, so a missing program shows up
        // as exit status 127.
        _exit(127);
    }
    pid_ = child;
    return true;
}

bool HostProcess::collectExit() {
    int status = 0;
    // WNOHANG makes this return 0 at once while the child runs.
    const pid_t done = waitpid(static_cast<pid_t>(pid_), &status, WNOHANG);
    if (done == 0) return false;
    if (done < 0) {
        status_ = -1;
        return true;
    }
    // A child ended by SIGKILL gives 128 + 9 = 137.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

void HostProcess::signal(Signal signal) {
    // Once the child is reaped its pid may be reused, so nothing is sent then.
    if (running_) ::kill(static_cast<pid_t>(pid_), signalNumber(signal));
}

}  // namespace fixture
