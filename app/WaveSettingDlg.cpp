// Construction, data exchange, window procedure, event table and
// initialisation of the main dialog.
#include "WaveSettingDlg.h"

#include <array>
#include <cstring>
#include <utility>

#include "app_globals.h"
#include "slot_controls.h"

CWaveSettingDlg::CWaveSettingDlg(CWnd* parent)
    : CDialog(IDD, parent), m_dev(settings::kSettingsFile), m_autoPlay(0) {
    m_hIcon = ::LoadIconA(GetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME));
    g_sendLength = 0;
    std::strcpy(m_iniFile, settings::kSettingsFile);
    std::memset(m_slotPath, 0, sizeof m_slotPath);
}

CWaveSettingDlg::~CWaveSettingDlg() = default;

namespace {

// The dialog's event table, with one entry for each slot's "..." button from
// the slots' control table.
template <std::size_t... Slot>
constexpr auto EventTable(std::index_sequence<Slot...>) {
    return std::array{
        OnMessage<&CWaveSettingDlg::OnSysCommand>(WM_SYSCOMMAND),
        OnMessage<&CWaveSettingDlg::OnPaint>(WM_PAINT),
        OnMessage<&CWaveSettingDlg::OnQueryDragIcon>(WM_QUERYDRAGICON),
        OnCommand<&CWaveSettingDlg::OnWrite>(IDC_BTN_WRITE),
        OnCommand<&CWaveSettingDlg::OnBrowseSlot>(kSlots[Slot].browseButtonId, Slot)...,
        OnCommand<&CWaveSettingDlg::OnCommMode>(IDC_BTN_COMM_MODE),
        OnCommand<&CWaveSettingDlg::OnAutoPlay>(IDC_CHECK_AUTOPLAY),
        OnMessage<&CWaveSettingDlg::OnClose>(WM_CLOSE),
    };
}

}  // namespace

const MessageMap* CWaveSettingDlg::ClassMessageMap() {
    static constexpr auto kEntries = EventTable(std::make_index_sequence<SLOT_COUNT>());
    static constexpr MessageMap kMap = {&CDialog::ClassMessageMap, kEntries.data(),
                                        kEntries.size()};
    return &kMap;
}

const MessageMap* CWaveSettingDlg::GetMessageMap() const { return ClassMessageMap(); }

void CWaveSettingDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PROGRESS, m_progress);
    // Works in both directions: OnAutoPlay calls UpdateData(TRUE) to copy the box into m_autoPlay.
    DDX_Check(dx, IDC_CHECK_AUTOPLAY, m_autoPlay);
}

// Takes progress messages ahead of CDialog's own dispatch and answers 1, whatever OnWaveProgress
// returns.
LRESULT CWaveSettingDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_WAVE_PROGRESS) {
        OnWaveProgress(wParam, lParam);
        return 1;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CWaveSettingDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    // The entry's text is Chinese whatever the system code page, so it is
    // loaded and appended in its wide form.
    CMenu systemMenu = GetSystemMenu(FALSE);
    if (systemMenu) {
        const std::wstring aboutText = LoadResourceStringW(IDS_ABOUTBOX);
        if (!aboutText.empty()) {
            systemMenu.AppendMenu(MF_SEPARATOR);
            systemMenu.AppendMenu(MF_STRING, IDM_ABOUTBOX, aboutText.c_str());
        }
    }

    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    for (const SlotInfo& slot : kSlots) GetDlgItem(slot.pathEditId).EnableWindow(FALSE);
    for (const SlotInfo& slot : kSlots) SetDlgItemText(slot.sizeEditId, "0");

    std::memset(g_sendBuffer, 0, sizeof g_sendBuffer);
    g_sendLength = 0;
    std::memset(m_slotValid, 0, sizeof m_slotValid);

    m_progress.UseClassicLook();
    m_progress.ShowWindow(SW_HIDE);
    SetDlgItemText(IDC_STATUS, "Welcome!...");

    if (m_iniFile[0] != '\0') LoadSettings();
    return TRUE;
}
