/*
 * Runs Unix shell scripts from a Windows program under Wine. startShell only launches the shell
 * through drive Z and does not learn how the script ends. runShell therefore has the shell leave
 * the exit status in a marker file and polls for it, while runShellDetached discards the outcome.
 */
#include "unix_shell.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fixture {
namespace {

constexpr DWORD kPollMs = 20;

}  // namespace

bool fileExists(const std::string& windowsFile) {
    return GetFileAttributesA(windowsFile.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Expects an absolute path: "/tmp/a" becomes "Z:\tmp\a".
std::string windowsPath(const std::string& unixPath) {
    std::string path = "Z:" + unixPath;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            // A single quote cannot stand inside single quotes, so the text is closed, the quote
            // escaped and the text reopened: it's becomes 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

bool startShell(const std::string& script) {
    // The script travels inside double quotes, which one of its own would end early, so such a
    // script is refused.
    if (script.find('"') != std::string::npos) return false;
    std::string commandLine = "Z:\\bin\\sh -c \"" + script + "\"";
    std::vector<char> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back('\0');
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return false;
    }
    // Closing the handles does not end the shell; it runs on by itself.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

void runShellDetached(const std::string& script) {
    startShell("( " + script + " ) </dev/null >/dev/null 2>&1");
}

// The parentheses keep an `exit` in the script from skipping the lines that write the status. The
// result is -1 when the shell did not start, the time ran out or the status was empty; after a
// timeout the script is not stopped.
int runShell(const std::string& script, const std::string& scratchDir, unsigned timeoutMs) {
    const std::string marker = scratchDir + "/done-" + std::to_string(GetCurrentProcessId()) + "-" +
                               std::to_string(GetTickCount64());
    // The status is written aside and renamed, so that it is read whole.
    const std::string wrapped = "( " + script + " ) </dev/null >/dev/null 2>&1; echo $? > " +
                                shellQuote(marker + ".tmp") + "; mv " +
                                shellQuote(marker + ".tmp") + " " + shellQuote(marker);
    if (!startShell(wrapped)) return -1;
    const std::string markerFile = windowsPath(marker);
    if (!waitForFile(markerFile, timeoutMs)) return -1;
    const std::string status = readWholeFile(markerFile);
    DeleteFileA(markerFile.c_str());
    return status.empty() ? -1 : std::atoi(status.c_str());
}

bool waitForFile(const std::string& windowsFile, unsigned timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    // The file is checked before the clock, so a timeout of 0 still finds an existing file.
    while (!fileExists(windowsFile)) {
        if (GetTickCount64() >= deadline) return false;
        Sleep(kPollMs);
    }
    return true;
}

}  // namespace fixture
