#include <winsock2.h>
#include <windows.h>

#include <atomic>

#include "platform.h"

namespace termsim {
namespace {

// A console control handler runs on a thread of its own and takes no
// argument, so what it needs is here: the request, the socket that wakes the
// event loop (a datagram to itself), and the event that tells a closing
// console that termsim has finished.
std::atomic<bool> stopRequested{false};
std::atomic<SOCKET> wakeSocket{INVALID_SOCKET};
sockaddr_in wakeAddress{};
HANDLE stoppedEvent = nullptr;

// Windows ends the process when the handler of these returns, and within
// 5 s in any case: the loop gets most of that to stop cleanly.
constexpr DWORD kCloseGraceMs = 4000;

void wakeLoop() {
    const SOCKET socket = wakeSocket.load();
    if (socket == INVALID_SOCKET) return;
    const char byte = 0;
    sendto(socket, &byte, 1, 0, reinterpret_cast<const sockaddr*>(&wakeAddress),
           sizeof wakeAddress);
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
Handle openStopWatch(std::string& error) {
    const SOCKET socket = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    if (socket == INVALID_SOCKET ||
        bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        error = "cannot watch for Ctrl+C: Winsock error " + std::to_string(WSAGetLastError());
        if (socket != INVALID_SOCKET) closesocket(socket);
        return kNoHandle;
    }
    wakeAddress = address;
    wakeSocket = socket;
    if (stopRequested) wakeLoop();
    return static_cast<Handle>(socket);
}

void confirmStopped() {
    wakeSocket = INVALID_SOCKET;
    if (stoppedEvent) SetEvent(stoppedEvent);
}

// --play is left out of this build (unavailableOption), so no command is run.
bool runCommand(const std::vector<std::string>&) { return false; }

}  // namespace termsim
