// Starts the built program (or a copy of it) as a process of its own, so that
// tests can drive it from outside as an operator's tools would, and makes sure
// it has ended when the test is over.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "ui_driver.h"

// CMake hands over host paths; the program sees them under a drive letter.
std::string WindowsPath(std::string hostPath);

// The built program, as a Windows path.
std::string ProgramPath();

class ProgramProcess {
public:
    explicit ProgramProcess(const std::string& programPath = ProgramPath());
    // Ends the process if it is still running.
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    bool Started() const { return m_process.hProcess != nullptr; }
    DWORD ThreadId() const { return m_process.dwThreadId; }

    // Runs `script` against the program's dialog, then waits until the
    // process has ended. Returns what went wrong ("" when nothing did): a
    // failed step, a process that ended too early (it crashed, say) or one
    // that did not end (it is then ended by force).
    std::string Drive(const std::function<void(uidriver::Driver&)>& script,
                      DWORD timeoutMs = uidriver::kDefaultTimeoutMs);

private:
    std::string HowItEnded() const;

    PROCESS_INFORMATION m_process = {};
};
