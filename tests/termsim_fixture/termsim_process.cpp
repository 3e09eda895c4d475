/*
 * Starts a terminal program as a child process and learns its port through a file. The three start
 * functions choose the directory and the arguments, and launch does the shared work: it removes an
 * old ready file, starts the process and polls until the port is there, the process has ended or
 * the time is up. On failure the half-made object is destroyed, which also stops a process still
 * running. Output and store files are read afresh at each call.
 */
#include "termsim_process.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "whole_file.h"

namespace fixture {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPollStep = std::chrono::milliseconds(10);

// Empty lines are dropped and a last line without a newline is kept: "a\n\nb" gives "a" and "b".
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

std::string termsimProgram() { return TAVROLIN_TERMSIM_PROGRAM; }

std::unique_ptr<TermsimProcess> TermsimProcess::start(
    const std::vector<std::string>& extraArguments, std::string& error, unsigned timeoutMs) {
    std::unique_ptr<TermsimProcess> process = inOwnDir("termsim", error);
    if (!process) return nullptr;
    // Port 0 lets the system pick a free port, which the ready file then reports.
    std::vector<std::string> arguments = {"--listen", "127.0.0.1:0", "--store",
                                          process->storeUnixPath()};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    return launch(std::move(process), termsimProgram(), arguments, timeoutMs, error);
}

std::unique_ptr<TermsimProcess> TermsimProcess::startIn(const std::string& workDir,
                                                        const std::vector<std::string>& arguments,
                                                        std::string& error, unsigned timeoutMs) {
    std::unique_ptr<TermsimProcess> process(new TermsimProcess());
    // ownDir_ stays null, so the destructor leaves the caller's directory in place.
    process->unixDir_ = workDir;
    return launch(std::move(process), termsimProgram(), arguments, timeoutMs, error);
}

std::unique_ptr<TermsimProcess> TermsimProcess::startPeer(const std::string& unixProgram,
                                                          const std::vector<std::string>& arguments,
                                                          std::string& error, unsigned timeoutMs) {
    std::unique_ptr<TermsimProcess> process = inOwnDir("peer", error);
    if (!process) return nullptr;
    return launch(std::move(process), unixProgram, arguments, timeoutMs, error);
}

std::unique_ptr<TermsimProcess> TermsimProcess::inOwnDir(const char* owner, std::string& error) {
    // The constructor is private, so make_unique could not call it.
    std::unique_ptr<TermsimProcess> process(new TermsimProcess());
    process->ownDir_.reset(new TempDir(owner));
    if (!process->ownDir_->valid()) {
        error = "cannot make a directory under /tmp";
        return nullptr;
    }
    process->unixDir_ = process->ownDir_->unixPath();
    return process;
}

std::unique_ptr<TermsimProcess> TermsimProcess::launch(std::unique_ptr<TermsimProcess> process,
                                                       const std::string& program,
                                                       const std::vector<std::string>& arguments,
                                                       unsigned timeoutMs, std::string& error) {
    const std::string readyFile = process->localFile("ready");
    // An earlier run in a caller's directory may have left its ready file, and its port would be
    // taken for the new one.
    std::remove(readyFile.c_str());
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The program gets the Unix path of the file that the loop below polls by its local path.
    words.insert(words.end(), {"--ready-file", process->unixDir_ + "/ready"});
    process->process_ =
        HostProcess::start(words, process->unixDir_ + "/termsim.out",
                           process->unixDir_ + "/termsim.err", process->unixDir_, error);
    if (!process->process_) return nullptr;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const std::string ready = readWholeFile(readyFile);
        // The newline shows that the port was written whole; without this check, the "80" of a
        // half-written "8080" could pass for the port.
        if (!ready.empty() && ready.back() == '\n') {
            process->port_ = static_cast<uint16_t>(std::atoi(ready.c_str()));
            return process;
        }
        if (process->process_->hasExited()) {
            error = words.front() + " ended before it was ready: " + process->errors();
            return nullptr;
        }
        // The deadline is checked after the file, so even a timeout of 0 gets one look.
        if (Clock::now() >= deadline) {
            error = words.front() + " was not ready within " + std::to_string(timeoutMs) +
                    " ms: " + process->errors();
            return nullptr;
        }
        std::this_thread::sleep_for(kPollStep);
    }
}

TermsimProcess::~TermsimProcess() {
    // The process goes before the directory it works in.
    if (process_) stop();
    process_.reset();
}

std::string TermsimProcess::localFile(const std::string& name) const {
    return localPathOf(unixDir_ + "/" + name);
}

// Looks in the "store" folder of the work directory, so after startIn it finds files only if
// --store named that folder.
std::string TermsimProcess::readStoreFile(const std::string& name) const {
    return readWholeFile(localFile("store/" + name));
}

std::vector<std::string> TermsimProcess::requestLines() const {
    return splitLines(readStoreFile("requests.jsonl"));
}

std::string TermsimProcess::output() const { return readWholeFile(localFile("termsim.out")); }

std::string TermsimProcess::errors() const { return readWholeFile(localFile("termsim.err")); }

// Searches the whole output each round, so text that arrives in two writes is still found. It
// looks at least once, even with a timeout of 0, and the end of the process does not cut the wait
// short.
bool TermsimProcess::waitForOutput(const std::string& text, unsigned timeoutMs) const {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        if (output().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(kPollStep);
    } while (Clock::now() < deadline);
    return false;
}

// process_ is kept after a stop, so the destructor calls HostProcess::stop again, which must bear
// a repeated call.
int TermsimProcess::stop(unsigned timeoutMs) {
    return process_ ? process_->stop(Signal::Terminate, timeoutMs) : -1;
}

void TermsimProcess::kill() {
    if (process_) process_->stop(Signal::Kill, 0);
}

}  // namespace fixture
