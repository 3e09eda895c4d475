#include "WaveSettingApp.h"

#include <commctrl.h>

#include <memory>
#include <new>

#include "WaveSettingDlg.h"

CWaveSettingApp theApp;

BOOL CWaveSettingApp::InitInstance() {
    InitCommonControls();
    CWinApp::InitInstance();
    SetRegistryKey("应用程序向导生成的本地应用程序");

    // The dialog carries the whole package area (over 768 KiB), too much for
    // the main thread's stack; it gets storage of its own for the same lifetime.
    std::unique_ptr<CWaveSettingDlg> dialog(new (std::nothrow) CWaveSettingDlg);
    if (!dialog) return FALSE;
    m_pMainWnd = dialog.get();
    dialog->DoModal();
    // A window that could not be created never cleared the pointer.
    m_pMainWnd = nullptr;
    return FALSE;
}
