#include <windows.h>

#include <atomic>

#include "platform.h"
#include "wake_socket.h"

namespace termsim {
namespace {

// A console control handler runs on a thread of its own and takes no
// argument, so what it needs is here: the request, the socket that wakes the
// event loop (wake_socket.h), and the event that tells a closing console that
// termsim has finished.
std::atomic<bool> stopRequested{false};
std::atomic<links::Handle> wakeSocket{links::kNoHandle};
HANDLE stoppedEvent = nullptr;

// Windows ends the process when the handler of these returns, and within
// 5 s in any case: the loop gets most of that to stop cleanly.
constexpr DWORD kCloseGraceMs = 4000;

void wakeLoop() {
    const links::Handle socket = wakeSocket.load();
    if (socket != links::kNoHandle) links::wakeUp(socket);
}

BOOL WINAPI onConsoleControl(DWORD type) {
    stopRequested = true;
    wakeLoop();
    if (type == CTRL_CLOSE_EVENT || type == CTRL_LOGOFF_EVENT || type == CTRL_SHUTDOWN_EVENT) {
        WaitForSingleObject(stoppedEvent, kCloseGraceMs);
    }
    return TRUE;
}

}  // namespace

std::string unavailableOption(const std::string& option) {
    for (const char* leftOut : {"--serial", "--baud", "--play"}) {
        if (option == leftOut) return option + " is not available in the Windows build";
    }
    return std::string();
}

const char* buildNote() {
    return "\nThis Windows build serves TCP only: --serial, --baud and --play are not available.\n";
}

// Unreachable through the options (--baud is left out); there is no serial port here.
bool isSerialSpeed(long) { return false; }

void holdStopRequests() {
    stopRequested = false;
    stoppedEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

// A stop requested before the socket existed finds it here.
links::Handle openStopWatch(std::string& error) {
    const links::Handle socket = links::openWakeSocket(error);
    if (socket == links::kNoHandle) {
        error = "cannot watch for Ctrl+C: " + error;
        return links::kNoHandle;
    }
    wakeSocket = socket;
    if (stopRequested) wakeLoop();
    return socket;
}

void confirmStopped() {
    wakeSocket = links::kNoHandle;
    if (stoppedEvent) SetEvent(stoppedEvent);
}

// --play is left out of this build (unavailableOption), so no command is run.
bool runCommand(const std::vector<std::string>&) { return false; }

}  // namespace termsim
