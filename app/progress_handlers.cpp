// The library's progress message during the package write: move the bar, keep
// the dialog live, and show the percentage in the caption. The caption keeps
// the last percentage after the write; nothing restores the template's title.
#include <cstdint>

#include "WaveSettingDlg.h"
#include "message_drain.h"
#include "progress_caption.h"

LRESULT CWaveSettingDlg::OnWaveProgress(WPARAM wParam, LPARAM) {
    int lower = 0;
    int upper = 0;
    m_progress.GetRange(lower, upper);
    const int position = transfer::progressPosition(static_cast<uint32_t>(wParam), m_progressBase);
    m_progress.SetPos(position);
    DrainMessageQueue();

    char caption[transfer::kCaptionSize];
    if (transfer::progressCaption(position, lower, upper, caption)) SetWindowText(caption);
    return 1;
}
