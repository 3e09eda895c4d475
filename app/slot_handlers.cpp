// The slot members of the main dialog: choosing a wave file for a slot,
// checking a remembered path, and what the slot's controls show afterwards.
#include <algorithm>
#include <cstring>

#include "WaveSettingDlg.h"
#include "slot_controls.h"
#include "wave_chooser.h"
#include "wave_path_size.h"
#include "wave_size.h"

namespace {

constexpr int kFilterBufferSize = 1024;

// Ends every examination of a slot. An accepted file shows its size and frees
// its path edit for typing; a refused one leaves the size edit and the edit's
// enabled state as they were, so the slot still shows what it last accepted.
void ApplySizeRule(CWaveSettingDlg& dialog, int slot, unsigned long size) {
    if (!IsAcceptedWaveSize(size)) {
        dialog.m_slotValid[slot] = 0;
        dialog.ShowMessage(IDS_FILE_LENGTH_ERROR);
        return;
    }
    dialog.m_slotValid[slot] = 1;
    char text[kWaveSizeTextSize];
    FormatWaveSize(size, text);
    dialog.SetDlgItemText(kSlots[slot].sizeEditId, text);
    dialog.GetDlgItem(kSlots[slot].pathEditId).EnableWindow(TRUE);
}

}  // namespace

void CWaveSettingDlg::OnBrowseSlot(int slot) {
    // The slot stops counting before the chooser opens: whatever the chooser's
    // outcome, only a file the size rule accepts makes it valid again.
    m_slotValid[slot] = 0;
    char path[kPathBufferSize];
    const unsigned long size = BrowseForWave(path);
    // A cancelled chooser leaves an empty path, which empties the slot's edit.
    SetDlgItemText(kSlots[slot].pathEditId, path);
    ApplySizeRule(*this, slot, size);
}

void CWaveSettingDlg::LoadSlotFromPath(int slot, const char* path) {
    SetDlgItemText(kSlots[slot].pathEditId, path);
    ApplySizeRule(*this, slot, GetWaveFileSize(path));
}

unsigned long CWaveSettingDlg::BrowseForWave(char* path) {
    char filter[kFilterBufferSize] = {};
    LoadFilterString(filter, IDS_WAVE_FILTER);
    std::memset(path, 0, 4);
    if (!ChooseWaveFile(path, filter)) return 0;
    return GetWaveFileSize(path);  // 0 for an empty path
}

void CWaveSettingDlg::LoadFilterString(char* dst, unsigned id) {
    // The string table cannot hold NULs, so the filter pairs are stored with
    // newlines between them. The terminating NUL is not copied: the caller's
    // zeroed buffer supplies it and the extra NUL that ends the list.
    char text[kFilterBufferSize] = {};
    LoadStringA(GetResourceHandle(), id, text, kFilterBufferSize);
    const std::size_t length = std::strlen(text);
    std::replace(text, text + length, '\n', '\0');
    std::memcpy(dst, text, length);
}
