// Starts termsim as a child process for tests and the benchmark, waits for
// its ready file, and stops it by its pid. Every wait has a time-out.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "whole_file.h"

namespace termsim {

// A fresh directory under $TMPDIR (or /tmp); empty on failure.
std::string makeTempDirectory(const std::string& prefix);

using fixture::readWholeFile;

class TermsimProcess {
public:
    // Runs termsim with `arguments` and --ready-file in `workDirectory`, its
    // stdout and stderr going to files there. Null (and `error`) when it
    // exits or does not become ready within `timeoutMs`.
    static std::unique_ptr<TermsimProcess> start(const std::vector<std::string>& arguments,
                                                 const std::string& workDirectory,
                                                 unsigned timeoutMs, std::string& error);
    ~TermsimProcess();
    TermsimProcess(const TermsimProcess&) = delete;
    TermsimProcess& operator=(const TermsimProcess&) = delete;

    uint16_t port() const { return port_; }
    pid_t pid() const { return pid_; }

    // SIGTERM, then SIGKILL if it has not ended within `timeoutMs`. Returns
    // the exit status, or -1 when it had to be killed.
    int stop(unsigned timeoutMs = 5000);
    // SIGKILL at once, as a crash would end it.
    void kill();

    std::string output() const { return readWholeFile(stdoutPath_); }
    std::string errors() const { return readWholeFile(stderrPath_); }
    // Waits until stdout contains `text`.
    bool waitForOutput(const std::string& text, unsigned timeoutMs) const;

private:
    TermsimProcess() = default;

    pid_t pid_ = -1;
    uint16_t port_ = 0;
    std::string stdoutPath_;
    std::string stderrPath_;
};

// Sends SIGTERM to the child `pid`, then SIGKILL if it has not ended within
// `timeoutMs`, and reaps it either way. Returns its exit status, or -1 when it
// had to be killed.
int stopChild(pid_t pid, unsigned timeoutMs);

// Runs termsim to completion (for option errors and --help) within
// `timeoutMs`; returns its exit status, or -1 when it had to be killed.
int runTermsim(const std::vector<std::string>& arguments, const std::string& workDirectory,
               unsigned timeoutMs, std::string& output, std::string& errors);

}  // namespace termsim
