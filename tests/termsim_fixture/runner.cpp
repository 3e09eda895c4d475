#include "runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace termsim {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPollStep = std::chrono::milliseconds(10);

pid_t spawn(const std::vector<std::string>& arguments, const std::string& outPath,
            const std::string& errPath) {
    std::vector<std::string> words = {TERMSIM_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child != 0) return child;
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int none = open("/dev/null", O_RDONLY);
    dup2(none, 0);
    dup2(out, 1);
    dup2(err, 2);
    execv(words[0].c_str(), argv.data());
    _exit(127);
}

// Waits for the child to end; its status, or -1 if it is still running.
int awaitExit(pid_t pid, unsigned timeoutMs) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (done < 0 || Clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(kPollStep);
    }
}

int killAndReap(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    return -1;
}

}  // namespace

int stopChild(pid_t pid, unsigned timeoutMs) {
    ::kill(pid, SIGTERM);
    const int status = awaitExit(pid, timeoutMs);
    return status < 0 ? killAndReap(pid) : status;
}

std::string makeTempDirectory(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

std::unique_ptr<TermsimProcess> TermsimProcess::start(const std::vector<std::string>& arguments,
                                                      const std::string& workDirectory,
                                                      unsigned timeoutMs, std::string& error) {
    std::unique_ptr<TermsimProcess> process(new TermsimProcess());
    const std::string readyPath = workDirectory + "/ready";
    unlink(readyPath.c_str());
    process->stdoutPath_ = workDirectory + "/termsim.out";
    process->stderrPath_ = workDirectory + "/termsim.err";
    std::vector<std::string> all = arguments;
    all.insert(all.end(), {"--ready-file", readyPath});
    process->pid_ = spawn(all, process->stdoutPath_, process->stderrPath_);
    if (process->pid_ < 0) {
        error = "fork failed";
        return nullptr;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        const std::string ready = readWholeFile(readyPath);
        if (!ready.empty() && ready.back() == '\n') {
            process->port_ = static_cast<uint16_t>(std::stoul(ready));
            return process;
        }
        int status = 0;
        if (waitpid(process->pid_, &status, WNOHANG) == process->pid_) {
            process->pid_ = -1;
            error = "termsim ended before it was ready: " + process->errors();
            return nullptr;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    error = "termsim was not ready in time: " + process->errors();
    return nullptr;
}

TermsimProcess::~TermsimProcess() {
    if (pid_ > 0) stop();
}

int TermsimProcess::stop(unsigned timeoutMs) {
    if (pid_ <= 0) return -1;
    const int status = stopChild(pid_, timeoutMs);
    pid_ = -1;
    return status;
}

void TermsimProcess::kill() {
    if (pid_ <= 0) return;
    killAndReap(pid_);
    pid_ = -1;
}

bool TermsimProcess::waitForOutput(const std::string& text, unsigned timeoutMs) const {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        if (output().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(kPollStep);
    } while (Clock::now() < deadline);
    return false;
}

int runTermsim(const std::vector<std::string>& arguments, const std::string& workDirectory,
               unsigned timeoutMs, std::string& output, std::string& errors) {
    const std::string outPath = workDirectory + "/run.out";
    const std::string errPath = workDirectory + "/run.err";
    const pid_t pid = spawn(arguments, outPath, errPath);
    int status = awaitExit(pid, timeoutMs);
    if (status < 0) status = killAndReap(pid);
    output = readWholeFile(outPath);
    errors = readWholeFile(errPath);
    return status;
}

}  // namespace termsim
