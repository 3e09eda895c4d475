// Ctrl-C on a Windows console: the system runs the handler in a thread of
// its own, so the jobs' threads are never interrupted and have nothing to
// keep away. Ctrl-Break and the console's closing still end the program.
#include <windows.h>

#include <atomic>

#include "interrupt_guard.h"

namespace tavctl {
namespace {

std::atomic<int> g_presses{0};

BOOL WINAPI onControl(DWORD event) {
    if (event != CTRL_C_EVENT) return FALSE;
    ++g_presses;
    return TRUE;
}

}  // namespace

InterruptGuard::InterruptGuard() : previous_(nullptr) {
    g_presses = 0;
    SetConsoleCtrlHandler(onControl, TRUE);
}

InterruptGuard::~InterruptGuard() { SetConsoleCtrlHandler(onControl, FALSE); }

int InterruptGuard::presses() { return g_presses; }

void InterruptGuard::keepFromThisThread() {}

}  // namespace tavctl
