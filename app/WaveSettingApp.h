// The application object: its start-up runs the main dialog and ends the program.
#pragma once

#include <windows.h>

#include "framework.h"

class CWaveSettingApp : public CWinApp {
public:
    CWaveSettingApp() = default;
    ~CWaveSettingApp() override = default;

    BOOL InitInstance() override;
};
