#include "termsim_process.h"

#include <windows.h>

#include <cstdlib>

#include "unix_shell.h"

namespace termsim_fixture {
namespace {

constexpr unsigned kSignalTimeoutMs = 5000;
constexpr DWORD kPollMs = 20;

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::unique_ptr<TermsimProcess> TermsimProcess::start(
    const std::vector<std::string>& extraArguments, std::string& error, unsigned timeoutMs) {
    std::unique_ptr<TermsimProcess> process(new TermsimProcess());
    if (!process->dir_.valid()) {
        error = "cannot make a directory under /tmp";
        return nullptr;
    }
    std::string command = shellQuote(TAVROLIN_TERMSIM) + " --listen 127.0.0.1:0 --ready-file " +
                          shellQuote(process->dir_.unixFile("ready")) + " --store " +
                          shellQuote(process->storeUnixPath());
    for (const std::string& argument : extraArguments) command += " " + shellQuote(argument);
    if (!process->launch(command, timeoutMs, error)) return nullptr;
    return process;
}

std::unique_ptr<TermsimProcess> TermsimProcess::startPeer(const std::string& unixProgram,
                                                          const std::vector<std::string>& arguments,
                                                          std::string& error, unsigned timeoutMs) {
    std::unique_ptr<TermsimProcess> process(new TermsimProcess());
    if (!process->dir_.valid()) {
        error = "cannot make a directory under /tmp";
        return nullptr;
    }
    std::string command =
        shellQuote(unixProgram) + " --ready-file " + shellQuote(process->dir_.unixFile("ready"));
    for (const std::string& argument : arguments) command += " " + shellQuote(argument);
    if (!process->launch(command, timeoutMs, error)) return nullptr;
    return process;
}

// termsim runs under a shell that records its pid and, once it has ended, its
// exit status: the only ways to learn either from the Windows side.
bool TermsimProcess::launch(const std::string& command, unsigned timeoutMs, std::string& error) {
    const std::string script =
        "exec </dev/null >" + shellQuote(dir_.unixFile("output")) + " 2>&1; " + command +
        " & echo $! > " + shellQuote(dir_.unixFile("pid.tmp")) + "; mv " +
        shellQuote(dir_.unixFile("pid.tmp")) + " " + shellQuote(dir_.unixFile("pid")) +
        "; wait $!; echo $? > " + shellQuote(dir_.unixFile("exit.tmp")) + "; mv " +
        shellQuote(dir_.unixFile("exit.tmp")) + " " + shellQuote(dir_.unixFile("exit"));
    if (!startShell(script)) {
        error = "cannot start /bin/sh through Wine";
        return false;
    }
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        const std::string ready = readWholeFile(dir_.windowsFile("ready"));
        if (!ready.empty()) break;
        if (hasExited()) {
            error = "termsim exited: " + output();
            return false;
        }
        if (GetTickCount64() >= deadline) {
            error = "termsim was not ready within " + std::to_string(timeoutMs) + " ms";
            running_ = waitForFile(dir_.windowsFile("pid"), kSignalTimeoutMs);
            if (running_) pid_ = std::atol(readWholeFile(dir_.windowsFile("pid")).c_str());
            return false;
        }
        Sleep(kPollMs);
    }
    port_ = static_cast<uint16_t>(std::atoi(readWholeFile(dir_.windowsFile("ready")).c_str()));
    if (waitForFile(dir_.windowsFile("pid"), kSignalTimeoutMs)) {
        pid_ = std::atol(readWholeFile(dir_.windowsFile("pid")).c_str());
    }
    running_ = pid_ > 0;
    if (!running_) error = "termsim's pid was not recorded";
    return running_;
}

TermsimProcess::~TermsimProcess() { stop(); }

bool TermsimProcess::hasExited() const {
    return GetFileAttributesA(dir_.windowsFile("exit").c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool TermsimProcess::signal(const char* name) {
    return runShell("kill -" + std::string(name) + " " + std::to_string(pid_), dir_.unixPath(),
                    kSignalTimeoutMs) == 0;
}

bool TermsimProcess::stop(unsigned timeoutMs) {
    if (!running_) return false;
    running_ = false;
    signal("TERM");
    if (waitForFile(dir_.windowsFile("exit"), timeoutMs)) return true;
    signal("KILL");
    waitForFile(dir_.windowsFile("exit"), kSignalTimeoutMs);
    return false;
}

std::string TermsimProcess::readStoreFile(const std::string& name) const {
    return readWholeFile(storeWindowsFile(name));
}

std::vector<std::string> TermsimProcess::requestLines() const {
    return splitLines(readStoreFile("requests.jsonl"));
}

std::string TermsimProcess::output() const { return readWholeFile(dir_.windowsFile("output")); }

}  // namespace termsim_fixture
