// The progress message handled by the real dialog: the bar's position, the
// caption, and the result the library gets back.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "WaveSettingDlg.h"
#include "ui_driver.h"

namespace {

constexpr char kTemplateCaption[] = "Wave File Setting Dialog";

// Sent with a timeout so that a hung dialog fails the test instead of blocking it. The result then
// stays 0, which differs from the 1 the tests expect as an answer.
LRESULT sendProgress(uidriver::Driver& ui, WPARAM progress) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(ui.MainDialog(), WM_WAVE_PROGRESS, progress, 0, SMTO_ABORTIFHUNG,
                             ui.TimeoutMs(), &result)) {
        ui.Fail("the dialog did not answer the progress message");
    }
    return static_cast<LRESULT>(result);
}

int barPosition(uidriver::Driver& ui) {
    DWORD_PTR position = 0;
    SendMessageTimeoutA(ui.Control(IDC_PROGRESS), PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG,
                        ui.TimeoutMs(), &position);
    return static_cast<int>(position);
}

// PBM_SETRANGE32 carries each bound as a full int, lower in wParam and upper in lParam, whereas
// PBM_SETRANGE packs both into 16-bit halves.
void setBarRange(uidriver::Driver& ui, int lower, int upper) {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(ui.Control(IDC_PROGRESS), PBM_SETRANGE32, lower, upper, SMTO_ABORTIFHUNG,
                        ui.TimeoutMs(), &ignored);
}

// The position is base plus progress: 10 and 37 put the bar at 47. Progress 150 shows the
// clamping, as the bar stops at 100 while the caption is capped at "100%".
struct ProgressCase {
    int base;
    WPARAM progress;
    int barShows;  // the bar's own clamping to its range applies
    const char* caption;
};

TEST(WaveProgress, MovesTheBarAndWritesThePercentIntoTheCaption) {
    const ProgressCase cases[] = {
        {0, 37, 37, "37%"},    {0, 0, 0, "0%"},     {0, 100, 100, "100%"},
        {0, 150, 100, "100%"}, {10, 37, 47, "47%"}, {0, 99, 99, "99%"},
    };
    for (const ProgressCase& c : cases) {
        // A new dialog for each case, since the caption check below expects the template's text
        // and an earlier report would have replaced it.
        auto dialog = std::make_unique<CWaveSettingDlg>();
        dialog->m_progressBase = c.base;
        uidriver::RunModal([&] { return dialog->DoModal(); },
                           [&](uidriver::Driver& ui) {
                               // gtest keeps traces per thread; the checks run on this one.
                               SCOPED_TRACE("base " + std::to_string(c.base) + ", progress " +
                                            std::to_string(c.progress));
                               ui.WaitShown();
                               // Sets the range explicitly so that the expected percentages do not
                               // depend on the one the dialog chose.
                               setBarRange(ui, 0, 100);
                               EXPECT_EQ(kTemplateCaption, ui.Caption());
                               EXPECT_EQ(1, sendProgress(ui, c.progress));
                               EXPECT_EQ(c.barShows, barPosition(ui));
                               EXPECT_EQ(c.caption, ui.Caption());
                               // Closes the dialog, so that the DoModal() call in the first lambda
                               // can return.
                               ui.PressKey(VK_ESCAPE);
                           });
    }
}

TEST(WaveProgress, EmptyOrInvertedRangeLeavesTheCaption) {
    auto dialog = std::make_unique<CWaveSettingDlg>();
    dialog->m_progressBase = 0;
    uidriver::RunModal([&] { return dialog->DoModal(); },
                       [&](uidriver::Driver& ui) {
                           ui.WaitShown();
                           setBarRange(ui, 0, 100);
                           // Puts a known percentage in the caption; the two reports below must
                           // leave exactly this text standing.
                           sendProgress(ui, 37);
                           setBarRange(ui, 50, 50);
                           // The answer is 1 even though the caption stays as it was, so the
                           // result does not tell whether a percentage was written.
                           EXPECT_EQ(1, sendProgress(ui, 80));
                           EXPECT_EQ("37%", ui.Caption());
                           // The lower bound is above the upper one. Progress 90 differs from the
                           // earlier values, so a caption written by mistake would show.
                           setBarRange(ui, 60, 20);
                           EXPECT_EQ(1, sendProgress(ui, 90));
                           EXPECT_EQ("37%", ui.Caption());
                           ui.PressKey(VK_ESCAPE);
                       });
}

}  // namespace
