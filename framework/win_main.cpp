// The program's entry point: the application object already exists (it is a
// global); start-up is its InitInstance, which for a dialog-based program runs
// the whole session, and the exit processing follows.
#include <windows.h>

#include "win_app.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    CWinApp* app = GetApp();
    if (app == nullptr) return -1;
    app->InitInstance();
    return app->ExitInstance();
}
