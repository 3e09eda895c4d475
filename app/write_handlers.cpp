// One click of "Write" on the dialog: check the slots, build the package, and
// run the write sequence over the device access library, showing each stage
// in the status line and the outcome last.
#include <string>

#include "WaveSettingDlg.h"
#include "app_globals.h"
#include "library_device.h"
#include "message_drain.h"
#include "write_sequence.h"

namespace {

bool AllSlotsValid(const CWaveSettingDlg& dialog) {
    for (int valid : dialog.m_slotValid) {
        if (valid != 1) return false;
    }
    return true;
}

// The stages of one click as the dialog shows them.
class DialogWriteSink : public transfer::WriteSink {
public:
    DialogWriteSink(CWaveSettingDlg& dialog, unsigned long total)
        : dialog_(dialog), total_(total) {}

    void stepReached(transfer::WriteStep step) override {
        if (step == transfer::WriteStep::Writing) prepareWrite();
        dialog_.SetDlgItemText(IDC_STATUS, transfer::stepText(step));
        if (step == transfer::WriteStep::Opening) {
            dialog_.GetDlgItem(IDC_BTN_WRITE).EnableWindow(FALSE);
        } else if (step == transfer::WriteStep::Writing) {
            dialog_.m_progress.ShowWindow(SW_SHOW);
        }
    }

    // The library reports progress to the window (WM_WAVE_PROGRESS).
    void progress(int) override {}

    bool playAfterWrite() override { return dialog_.m_autoPlay != 0; }

private:
    // The bar from 0, messages waiting since the click served, and the byte
    // count of the write.
    void prepareWrite() {
        dialog_.m_progress.SetRange(0, 100);
        dialog_.m_progress.SetPos(0);
        dialog_.m_progressBase = dialog_.m_progress.GetPos();
        DrainMessageQueue();
        g_sendLength = static_cast<int>(total_);
    }

    CWaveSettingDlg& dialog_;
    unsigned long total_;
};

}  // namespace

void CWaveSettingDlg::OnWrite() {
    SetDlgItemText(IDC_STATUS, "Welcome!...");
    if (!AllSlotsValid(*this)) return;

    const unsigned long total = BuildWavePackage();
    LibraryDevice device(m_dev, m_hWnd);
    DialogWriteSink sink(*this, total);
    // g_sendLength is set when the write is next; until then it is still the
    // count of the last write, so the sequence is given the total itself.
    const transfer::WriteOutcome outcome =
        transfer::runWriteSequence(device, {g_sendBuffer, static_cast<int>(total)}, sink);

    m_progress.ShowWindow(SW_HIDE);
    GetDlgItem(IDC_BTN_WRITE).EnableWindow(TRUE);
    // A link that did not open is worded from the string table.
    const std::string result = transfer::linkNotOpened(outcome)
                                   ? LoadResourceString(IDS_OPEN_COMM_ERROR)
                                   : transfer::resultText(outcome);
    SetDlgItemText(IDC_STATUS, result.c_str());
}
