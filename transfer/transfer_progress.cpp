// The library's progress message during the package write: move the bar, keep
// the dialog live, and show the percentage in the caption. The caption keeps
// the last percentage after the write; nothing restores the template's title.
#include <cstdint>
#include <cstdio>

#include "WaveSettingDlg.h"
#include "message_drain.h"

namespace {

// Percentage of `position` within lower..upper, truncated, at most 100; wide
// arithmetic so that no position makes it overflow.
int PercentOf(int64_t position, int64_t lower, int64_t upper) {
    const int64_t percent = (position - lower) * 100 / (upper - lower);
    return static_cast<int>(percent > 100 ? 100 : percent);
}

}  // namespace

LRESULT CWaveSettingDlg::OnWaveProgress(WPARAM wParam, LPARAM) {
    int lower = 0;
    int upper = 0;
    m_progress.GetRange(lower, upper);
    const int position =
        static_cast<int>(static_cast<uint32_t>(wParam) + static_cast<uint32_t>(m_progressBase));
    m_progress.SetPos(position);
    DrainMessageQueue();

    if (static_cast<int64_t>(upper) - lower > 0) {
        char caption[16];
        std::snprintf(caption, sizeof caption, "%d%%", PercentOf(position, lower, upper));
        SetWindowText(caption);
    }
    return 1;
}
