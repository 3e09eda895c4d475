// CWinApp: the one application object. It registers itself when constructed
// (as a global, before the entry point runs); the framework's WinMain names it,
// calls InitInstance and then its exit processing.
#pragma once

#include <windows.h>

#include <string>

class CWnd;

class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Start-up. The framework serves dialog-based programs only: the whole
    // session runs inside InitInstance, so its result is not used and no
    // message loop follows it.
    virtual BOOL InitInstance();
    // Exit processing; returns the process's exit code. Nothing is stored.
    virtual int ExitInstance();

    // Records the registry key name; nothing is read or written under it.
    void SetRegistryKey(const char* company);

    std::string m_pszAppName;  // the executable's file name without its extension
    std::string m_pszRegistryKey;
    CWnd* m_pMainWnd = nullptr;
};

// The registered application object, or null when the program has none (tests).
CWinApp* GetApp();

// The application's name; without an application object, the executable's
// file name without its extension all the same.
std::string GetAppName();

// The module whose resources the program uses.
HINSTANCE GetResourceHandle();
