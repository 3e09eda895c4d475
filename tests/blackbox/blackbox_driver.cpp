// Drives a started Tavrolin.exe from outside its process as an operator
// would: ticks "Auto-play Wave After Download", clicks "Write", waits for the
// outcome, closes the dialog and waits for the program to end.
//
//   blackbox_driver PROGRAM.exe EXPECTED_STATUS
//
// Prints the final status line; exits 0 when it was EXPECTED_STATUS and the
// program ended, 1 otherwise.
#include <windows.h>

#include <cstdio>
#include <set>
#include <string>

#include "resource.h"
#include "ui_driver.h"

namespace {

constexpr DWORD kStepTimeoutMs = 20000;
constexpr DWORD kExitTimeoutMs = 10000;

const std::set<std::string> kResultTexts = {"Open comm error!", "Read Information Error!",
                                            "Write Error!",     "Write OK",
                                            "Play OK!",         "Play Error!"};

std::string operate(uidriver::Driver& ui) {
    ui.WaitShown();
    ui.Click(IDC_CHECK_AUTOPLAY);
    ui.WaitUntil([&] { return ui.IsChecked(IDC_CHECK_AUTOPLAY); }, "the auto-play box ticked");
    ui.Click(IDC_BTN_WRITE);
    ui.WaitUntil(
        [&] { return ui.IsEnabled(IDC_BTN_WRITE) && kResultTexts.count(ui.Text(IDC_STATUS)) != 0; },
        "a result text with \"Write\" enabled again");
    const std::string status = ui.Text(IDC_STATUS);
    ui.Close();
    ui.WaitGone();
    return status;
}

bool startProgram(const char* program, PROCESS_INFORMATION& process) {
    std::string commandLine = std::string("\"") + program + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    return CreateProcessA(program, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process) != FALSE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: blackbox_driver PROGRAM.exe EXPECTED_STATUS\n");
        return 2;
    }
    PROCESS_INFORMATION process = {};
    if (!startProgram(argv[1], process)) {
        std::fprintf(stderr, "cannot start %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    std::string status;
    bool driven = false;
    uidriver::Driver ui(process.dwThreadId, kStepTimeoutMs);
    try {
        status = operate(ui);
        driven = true;
    } catch (const uidriver::DriverFailure& failure) {
        std::fprintf(stderr, "driver: %s\n", failure.message.c_str());
        ui.ForceEnd();
    }
    const bool ended = WaitForSingleObject(process.hProcess, kExitTimeoutMs) == WAIT_OBJECT_0;
    if (!ended) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::printf("status: %s\n", status.c_str());
    if (!ended) std::fprintf(stderr, "the program did not end after its dialog closed\n");
    return driven && ended && status == argv[2] ? 0 : 1;
}
