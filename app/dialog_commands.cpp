// The main dialog's own handlers: system menu, painting when minimised, the
// "Select COMM Mode" button, the auto-play box and the message box.
#include <string>

#include "AboutDlg.h"
#include "WaveSettingDlg.h"
#include "icon_position.h"

void CWaveSettingDlg::OnSysCommand(UINT id, LPARAM) {
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about;
        about.DoModal();
    } else {
        Default();
    }
}

void CWaveSettingDlg::OnPaint() {
    if (!IsIconic()) {
        Default();
        return;
    }
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client;
    GetClientRect(&client);
    const int x = CentredIconOffset(client.right - client.left, ::GetSystemMetrics(SM_CXICON));
    const int y = CentredIconOffset(client.bottom - client.top, ::GetSystemMetrics(SM_CYICON));
    ::DrawIcon(dc, x, y, m_hIcon);
    ::EndPaint(m_hWnd, &paint);
}

HCURSOR CWaveSettingDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

void CWaveSettingDlg::OnCommMode() {
    // Disabled while the library's dialog runs, so a second click cannot re-enter.
    GetDlgItem(IDC_BTN_COMM_MODE).EnableWindow(FALSE);
    m_dev.ZQ_ShowComPropertyDlgWindow(1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
    GetDlgItem(IDC_BTN_COMM_MODE).EnableWindow(TRUE);
}

void CWaveSettingDlg::OnAutoPlay() { UpdateData(TRUE); }

void CWaveSettingDlg::ShowMessage(UINT id) {
    const std::string text = LoadResourceString(id);
    MessageBox(text.c_str(), nullptr, MB_OK);
}
