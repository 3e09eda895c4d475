// The main dialog: six prompt slots, the progress bar, the status line,
// "Write", "Select COMM Mode" and the auto-play box. The object owns all of
// the dialog's state and lives exactly as long as the modal run. Members are
// public so that the tests can read the state the handlers leave behind.
#pragma once

#include <windows.h>

#include "ZQViaDev.h"
#include "framework.h"
#include "fixed_areas.h"
#include "resource.h"
#include "settings_keys.h"
#include "slot_table.h"

constexpr int kPathBufferSize = settings::kSlotPathSize;

class CWaveSettingDlg : public CDialog {
public:
    enum { IDD = IDD_WAVE_SETTING };

    explicit CWaveSettingDlg(CWnd* parent = nullptr);
    ~CWaveSettingDlg() override;

    const MessageMap* GetMessageMap() const override;
    static const MessageMap* ClassMessageMap();
    void DoDataExchange(CDataExchange* dx) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;

    // Application shell.
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnCommMode();
    void OnAutoPlay();
    void ShowMessage(UINT id);

    // Slots.
    void OnBrowseSlot(int slot);
    void LoadSlotFromPath(int slot, const char* path);
    unsigned long BrowseForWave(char* path);
    void LoadFilterString(char* dst, unsigned id);

    // Settings file.
    void LoadSettings();
    void OnClose();

    // Wave package.
    unsigned long BuildWavePackage();
    int ReadFileBytes(const char* path, void* buffer, long offset, long count);

    // Write sequence.
    void OnWrite();

    // Transfer progress.
    LRESULT OnWaveProgress(WPARAM wParam, LPARAM lParam);

    CZQViaDev m_dev;
    CProgressCtrl m_progress;
    unsigned char m_package[slots::kPackageAreaSize];
    int m_slotValid[SLOT_COUNT];
    int m_autoPlay;
    int m_progressBase;
    char m_iniFile[kPathBufferSize];
    char m_slotPath[SLOT_COUNT][kPathBufferSize];
    HICON m_hIcon;
};
