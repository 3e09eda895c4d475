// The six slot paths, remembered from one run to the next in section "TYPE"
// of the settings file. Whatever else the file holds belongs to the device
// access library.
#include "WaveSettingDlg.h"
#include "slot_table.h"

namespace {

constexpr const char* kSection = "TYPE";

// The bell's key is read with a 256-byte buffer: a remembered bell path keeps
// at most 255 characters across a restart, the other paths 259.
int ProfileReadSize(int slot) { return slot == SLOT_BELL ? 256 : kPathBufferSize; }

}  // namespace

void CWaveSettingDlg::LoadSettings() {
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        GetPrivateProfileStringA(kSection, kSlots[slot].settingsKey, "", m_slotPath[slot],
                                 ProfileReadSize(slot), m_iniFile);
    }
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        SetDlgItemText(kSlots[slot].pathEditId, m_slotPath[slot]);
    }
    // Remembered files are checked again: one may have gone or grown since the
    // last run. Each refusal costs one message box, in slot order.
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        if (m_slotPath[slot][0] != '\0') LoadSlotFromPath(slot, m_slotPath[slot]);
    }
}

void CWaveSettingDlg::OnClose() {
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        GetDlgItemText(kSlots[slot].pathEditId, m_slotPath[slot], kPathBufferSize);
    }
    // Every key is written, empty ones included, so that a slot emptied in
    // this run starts empty next time.
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        WritePrivateProfileStringA(kSection, kSlots[slot].settingsKey, m_slotPath[slot], m_iniFile);
    }
    // The platform's dialog procedure turns the close request into Cancel,
    // which ends the dialog.
    Default();
}
