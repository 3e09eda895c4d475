// desktop_keeper: holds the Wine desktop open for as long as the prefix's
// wineserver runs.
//
// Wine closes a desktop one second after its last program has left, and the
// next program that needs one starts the desktop's manager process again.
// The manager inherits that program's standard streams, so a test runner that
// reads them waits until the manager goes: a second or more per test, and a
// test that never ends when the manager lingers. Started once by the Wine
// harness with detached streams, this program stays on the desktop, so the
// manager is started once, from here, with nothing to hold open.
//
// Usage: desktop_keeper READY_FILE
// READY_FILE is created once the desktop stands.
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: desktop_keeper READY_FILE\n", stderr);
        return 2;
    }
    if (GetDesktopWindow() == nullptr) return 1;
    HANDLE ready = CreateFileA(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (ready == INVALID_HANDLE_VALUE) return 1;
    CloseHandle(ready);
    for (;;) Sleep(INFINITE);
}
