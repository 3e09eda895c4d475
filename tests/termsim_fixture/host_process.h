// A Unix program that a test runs beside itself: termsim, a test peer, socat.
// Its standard input is /dev/null and its standard output and error go to
// files. On the host it is a child process; from a Windows test under Wine it
// is started through /bin/sh, which records its pid and, once it has ended,
// its exit status in files: the only ways to learn either from that side.
// Every wait has a time-out; the owner stops what it started.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace fixture {

enum class Signal { Interrupt, Terminate, Kill };

class HostProcess {
public:
    // Starts `words` (the program's Unix path first). `outputPath`,
    // `errorsPath` and `scratchDir` are Unix paths; the launch through the
    // shell keeps its pid and exit files in `scratchDir`. Null and `error`
    // when it could not be started.
    static std::unique_ptr<HostProcess> start(const std::vector<std::string>& words,
                                              const std::string& outputPath,
                                              const std::string& errorsPath,
                                              const std::string& scratchDir, std::string& error);
    // Kills it when it still runs.
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    long pid() const { return pid_; }
    bool running() const { return running_; }

    // Whether it has ended; its status is kept for awaitExit.
    bool hasExited();
    // Waits up to `timeoutMs` for it to end; its exit status (128 + the
    // signal's number when a signal ended it), or -1 when it still runs.
    int awaitExit(unsigned timeoutMs);
    void signal(Signal signal);
    // `signal`, then SIGKILL if it has not ended within `timeoutMs`. Its exit
    // status, or -1 when it had to be killed.
    int stop(Signal signal, unsigned timeoutMs);

private:
    HostProcess() = default;
    bool launch(const std::vector<std::string>& words, const std::string& outputPath,
                const std::string& errorsPath, std::string& error);
    bool collectExit();

    long pid_ = -1;
    bool running_ = false;
    int status_ = -1;
    std::string scratchDir_;
};

}  // namespace fixture
