// The six slot paths, remembered from one run to the next in section "TYPE"
// of the settings file. Whatever else the file holds belongs to the device
// access library.
#include "WaveSettingDlg.h"
#include "settings_keys.h"
#include "slot_controls.h"

void CWaveSettingDlg::LoadSettings() {
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        GetPrivateProfileStringA(settings::kSlotSection, settings::slotKey(slot), "",
                                 m_slotPath[slot], settings::slotReadSize(slot), m_iniFile);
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
        GetDlgItemText(kSlots[slot].pathEditId, m_slotPath[slot], settings::kSlotPathSize);
    }
    // Every key is written, empty ones included, so that a slot emptied in
    // this run starts empty next time.
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        WritePrivateProfileStringA(settings::kSlotSection, settings::slotKey(slot),
                                   m_slotPath[slot], m_iniFile);
    }
    // The platform's dialog procedure turns the close request into Cancel,
    // which ends the dialog.
    Default();
}
