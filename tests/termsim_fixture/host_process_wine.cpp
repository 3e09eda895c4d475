// The launch from a Windows test under Wine: Wine starts a Unix program
// handed to CreateProcessA, but its process handle cannot be waited on, so a
// shell runs the program and writes its pid and exit status to files.
#include <cstdlib>

#include "host_process.h"
#include "unix_shell.h"

namespace fixture {
namespace {

constexpr unsigned kShellTimeoutMs = 5000;

const char* signalName(Signal signal) {
    switch (signal) {
        case Signal::Interrupt:
            return "INT";
        case Signal::Terminate:
            return "TERM";
        case Signal::Kill:
            break;
    }
    return "KILL";
}

// Writes `value` to `path` aside and renames it, so that it is read whole.
std::string publish(const std::string& value, const std::string& path) {
    return "echo " + value + " > " + shellQuote(path + ".tmp") + "; mv " +
           shellQuote(path + ".tmp") + " " + shellQuote(path);
}

}  // namespace

bool HostProcess::launch(const std::vector<std::string>& words, const std::string& outputPath,
                         const std::string& errorsPath, std::string& error) {
    std::string command;
    for (const std::string& word : words) command += shellQuote(word) + " ";
    const std::string pidFile = scratchDir_ + "/pid";
    // The shell lets go of the test's own output at once: ctest waits for
    // whatever holds it.
    const std::string script = "exec </dev/null >/dev/null 2>&1; " + command + ">" +
                               shellQuote(outputPath) + " 2>" + shellQuote(errorsPath) + " & " +
                               publish("$!", pidFile) + "; wait $!; " +
                               publish("$?", scratchDir_ + "/exit");
    if (!startShell(script)) {
        error = "cannot start /bin/sh through Wine";
        return false;
    }
    if (!waitForFile(windowsPath(pidFile), kShellTimeoutMs)) {
        error = "the shell recorded no pid for " + words.front();
        return false;
    }
    pid_ = std::atol(readWholeFile(windowsPath(pidFile)).c_str());
    return true;
}

bool HostProcess::collectExit() {
    const std::string exitFile = windowsPath(scratchDir_ + "/exit");
    if (!fileExists(exitFile)) return false;
    status_ = std::atoi(readWholeFile(exitFile).c_str());
    return true;
}

// Not waited for: the exit file tells when the signal has done its work.
void HostProcess::signal(Signal signal) {
    if (running_)
        runShellDetached("kill -" + std::string(signalName(signal)) + " " + std::to_string(pid_));
}

}  // namespace fixture
