/*
 * Starts a program as a process of its own, lets a script drive its dialog through the main
 * thread's id, and sees the process out. A failed start leaves m_process zeroed, which Started()
 * reads, so Drive and the destructor know there is nothing to wait for or close. Drive returns
 * trouble as text, while the destructor closes the handles.
 */
#include "program_process.h"

#include <cstdio>

// Expects an absolute path: "/build/app" becomes "Z:\build\app".
std::string WindowsPath(std::string hostPath) {
    for (char& c : hostPath) {
        if (c == '/') c = '\\';
    }
    return "Z:" + hostPath;
}

std::string ProgramPath() { return WindowsPath(TAVROLIN_EXE); }

ProgramProcess::ProgramProcess(const std::string& programPath) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    // Quoted so that a path with spaces stays one argument.
    std::string commandLine = "\"" + programPath + "\"";
    if (!CreateProcessA(programPath.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &m_process)) {
        m_process = {};
    }
}

ProgramProcess::~ProgramProcess() {
    if (!Started()) return;
    // A zero timeout only asks whether the process has ended.
    if (WaitForSingleObject(m_process.hProcess, 0) != WAIT_OBJECT_0) {
        TerminateProcess(m_process.hProcess, 1);
        WaitForSingleObject(m_process.hProcess, uidriver::kDefaultTimeoutMs);
    }
    CloseHandle(m_process.hThread);
    CloseHandle(m_process.hProcess);
}

std::string ProgramProcess::HowItEnded() const {
    DWORD code = 0;
    GetExitCodeProcess(m_process.hProcess, &code);
    char text[64];
    std::snprintf(text, sizeof text, "the program ended with code 0x%08lX",
                  static_cast<unsigned long>(code));
    return text;
}

std::string ProgramProcess::Drive(const std::function<void(uidriver::Driver&)>& script,
                                  DWORD timeoutMs) {
    if (!Started()) return "the program did not start";
    uidriver::Driver ui(m_process.dwThreadId, timeoutMs);
    std::string failure;
    try {
        script(ui);
        ui.WaitGone();
    } catch (const uidriver::DriverFailure& error) {
        failure = error.message;
        // A program that died on the way explains the failed step.
        if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_OBJECT_0) {
            return failure + " (" + HowItEnded() + ")";
        }
        ui.ForceEnd();
    }
    // After a failed step, that step's message is returned, not this timeout.
    if (WaitForSingleObject(m_process.hProcess, timeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(m_process.hProcess, 1);
        return failure.empty() ? "the program did not end" : failure;
    }
    return failure;
}
