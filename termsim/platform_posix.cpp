#include <signal.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform.h"
#include "serial_port.h"

namespace termsim {
namespace {

sigset_t stopSignals() {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    return stops;
}

}  // namespace

std::string unavailableOption(const std::string&) { return std::string(); }

const char* buildNote() { return ""; }

bool isSerialSpeed(long baud) { return links::isSupportedBaud(baud); }

// Stop signals are read from a descriptor by the event loop, so they are
// blocked before anything else starts.
void holdStopRequests() {
    const sigset_t stops = stopSignals();
    sigprocmask(SIG_BLOCK, &stops, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

links::Handle openStopWatch(std::string& error) {
    const sigset_t stops = stopSignals();
    const int fd = signalfd(-1, &stops, SFD_CLOEXEC | SFD_NONBLOCK);
    if (fd < 0) error = std::string("cannot watch signals: ") + std::strerror(errno);
    return fd < 0 ? links::kNoHandle : fd;
}

void confirmStopped() {}

bool runCommand(const std::vector<std::string>& words) {
    std::vector<std::string> copies = words;
    std::vector<char*> argv;
    for (std::string& word : copies) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // termsim blocks its stop signals to read them from a descriptor;
        // the command must get them the ordinary way.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (child < 0) return false;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace termsim
