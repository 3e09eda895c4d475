// One click of "Write": check the slots, build the package, open a link to the
// terminal, check that it takes prompts, write the package, optionally play
// it, and close the link again whatever happened. Each stage shows in the
// status line; the last text shown is the outcome.
#include <string>

#include "WaveSettingDlg.h"
#include "app_globals.h"
#include "message_drain.h"

namespace {

// Time-outs of the library calls, in the library's unit.
constexpr unsigned long kLinkStateTimeout = 15000;
constexpr unsigned long kWriteTimeout = 4000;
constexpr unsigned long kWriteEndTimeout = 6000;
constexpr unsigned long kPlayTimeout = 30000;

constexpr unsigned long kLinkOpened = 0;
constexpr unsigned long kLinkClosing = 1;

constexpr long kLibraryRefused = -6;

// What the program's own device operations return for success.
constexpr int kSucceeded = 1;

// Terminals of this kind take only small data frames.
constexpr unsigned short kSmallFrameKind = 0x0103;
constexpr long kSmallFrameBlockSize = 512;

// The oldest hardware that stores prompts.
constexpr unsigned short kFirstWaveRevision = 0x0102;
constexpr unsigned char kFirstWaveSupport = 2;

constexpr char kWelcome[] = "Welcome!...";
constexpr char kWorking[] = "Working!...";
constexpr char kWriting[] = "Wave Writeing!...";
constexpr char kWriteOk[] = "Write OK";
constexpr char kPlaying[] = "Wave Playing!...";
constexpr char kPlayOk[] = "Play OK!";
constexpr char kPlayError[] = "Play Error!";
constexpr char kWriteError[] = "Write Error!";
constexpr char kReadInfoError[] = "Read Information Error!";

int FailureCode(long result) {
    return result == kLibraryRefused ? IDS_RESULT_ERROR : IDS_ACCESS_FAILURE;
}

bool AllSlotsValid(const CWaveSettingDlg& dialog) {
    for (int valid : dialog.m_slotValid) {
        if (valid != 1) return false;
    }
    return true;
}

long SendLinkState(CWaveSettingDlg& dialog, long index, unsigned long state) {
    unsigned short status = 0;
    return dialog.m_dev.FV_SendCommandToZQ(index, CMD_LINK_STATE, state, &status, nullptr,
                                           kLinkStateTimeout);
}

// A read of the information record; only the first read of a click asks for
// the byte count.
long ReadDeviceInfo(CWaveSettingDlg& dialog, long index, DeviceInfo& info,
                    unsigned long* count = nullptr) {
    unsigned short status = 0;
    return dialog.m_dev.FV_ReadDataFromZQ(index, DATA_DEVICE_INFO, &info, sizeof info, 0, &status,
                                          count, 0, nullptr);
}

void StartProgress(CWaveSettingDlg& dialog) {
    dialog.m_progress.SetRange(0, 100);
    dialog.m_progress.SetPos(0);
    dialog.m_progressBase = dialog.m_progress.GetPos();
}

// From the link's opening to the write's outcome; returns the result text.
// The link may be half open when this returns: the caller closes it.
std::string TalkToTerminal(CWaveSettingDlg& dialog, long& index, unsigned long total) {
    if (dialog.OpenDevice(&index) != kSucceeded) return LoadResourceString(IDS_OPEN_COMM_ERROR);
    if (SendLinkState(dialog, index, kLinkOpened) != ZQ_OK) {
        return LoadResourceString(IDS_OPEN_COMM_ERROR);
    }

    DeviceInfo info = {};
    if (ReadDeviceInfo(dialog, index, info) != ZQ_OK) return kReadInfoError;
    if (info.hwKind == kSmallFrameKind) dialog.m_dev.m_blockSize = kSmallFrameBlockSize;

    StartProgress(dialog);
    DrainMessageQueue();
    g_sendLength = static_cast<int>(total);
    dialog.SetDlgItemText(IDC_STATUS, kWriting);
    dialog.m_progress.ShowWindow(SW_SHOW);

    if (dialog.WriteWavePackage(index) != kSucceeded) return kWriteError;
    dialog.SetDlgItemText(IDC_STATUS, kWriteOk);
    // Read only now, so that ticking the box during the transfer counts.
    if (dialog.m_autoPlay == 0) return kWriteOk;
    dialog.SetDlgItemText(IDC_STATUS, kPlaying);
    return dialog.PlayWave(index) == kSucceeded ? kPlayOk : kPlayError;
}

}  // namespace

void CWaveSettingDlg::OnWrite() {
    SetDlgItemText(IDC_STATUS, kWelcome);
    if (!AllSlotsValid(*this)) return;

    const unsigned long total = BuildWavePackage();
    SetDlgItemText(IDC_STATUS, kWorking);
    GetDlgItem(IDC_BTN_WRITE).EnableWindow(FALSE);

    long index = 0;
    const std::string result = TalkToTerminal(*this, index, total);

    // Whatever failed, the link of this click is closed with its own index.
    SendLinkState(*this, index, kLinkClosing);
    m_dev.FV_DisConnect(index);
    m_progress.ShowWindow(SW_HIDE);
    GetDlgItem(IDC_BTN_WRITE).EnableWindow(TRUE);
    SetDlgItemText(IDC_STATUS, result.c_str());
}

long CWaveSettingDlg::OpenDevice(long* index) {
    const long connection = m_dev.ZQ_ShowComPropertyDlgWindow(0, nullptr, nullptr, nullptr, nullptr,
                                                              nullptr, nullptr, nullptr, nullptr);
    *index = connection;
    const long opened = m_dev.ZQ_OpenCommPort(connection);
    if (opened != ZQ_OK) return opened;

    DeviceInfo info = {};
    unsigned long count = 0;
    return ReadDeviceInfo(*this, connection, info, &count);
}

int CWaveSettingDlg::WriteWavePackage(long index) {
    // Cleared first: a failed read leaves zeros, which no terminal that takes
    // prompts reports, so the write stops here rather than on stale bytes.
    DeviceInfo info = {};
    ReadDeviceInfo(*this, index, info);
    if (info.hwRevision < kFirstWaveRevision || info.hwWaveSupport < kFirstWaveSupport) {
        return IDS_UNSUPPORTED_HARDWARE;
    }
    if (g_sendLength <= 0) return IDS_NO_DATA;

    unsigned short status = 0;
    const long written = m_dev.FV_WriteDataToZQ(index, DATA_WAVE_PACKAGE, g_sendBuffer,
                                                static_cast<unsigned long>(g_sendLength), 0,
                                                &status, nullptr, kWriteTimeout, m_hWnd);
    if (written != ZQ_OK) return FailureCode(written);

    const long ended =
        m_dev.FV_SendCommandToZQ(index, CMD_WAVE_WRITE_END, 0, &status, nullptr, kWriteEndTimeout);
    return ended == ZQ_OK ? kSucceeded : FailureCode(ended);
}

int CWaveSettingDlg::PlayWave(long index) {
    if (g_sendLength <= 0) return IDS_NO_DATA;
    unsigned short status = 0;
    const long played =
        m_dev.FV_SendCommandToZQ(index, CMD_PLAY_WAVE, 0, &status, nullptr, kPlayTimeout);
    return played == ZQ_OK ? kSucceeded : FailureCode(played);
}
