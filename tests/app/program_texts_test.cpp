// Black box: the texts that the started program's windows hold, read as
// UTF-16 from outside its process. ctest runs this on an English and on a
// Chinese system: the About box is Chinese on both, and the main dialog shows
// its variant's template texts exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_template.h"
#include "program_process.h"
#include "resource.h"
#include "test_files.h"

namespace {

constexpr LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
constexpr LANGID kChinese = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);

bool ChineseSystem() { return GetACP() == 936; }

std::vector<HWND> ChildrenInOrder(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    return children;
}

struct SeenTexts {
    std::string caption;
    std::vector<std::string> controls;  // in template order
    std::string aboutCaption;
    std::string aboutCaptionAsked;  // WM_GETTEXT, as Wine's title bar asks for it
    std::string aboutOk;
};

TEST(ProgramTexts, AboutBoxIsChineseAndTheMainDialogShowsItsTemplate) {
    slot_tests::SettingsFileGuard noRememberedFiles;
    SeenTexts seen;
    ProgramProcess program;
    const std::string failure = program.Drive([&](uidriver::Driver& ui) {
        HWND dialog = ui.WaitShown();
        seen.caption = uidriver::StoredWindowText(dialog);
        for (HWND child : ChildrenInOrder(dialog)) {
            seen.controls.push_back(uidriver::StoredWindowText(child));
        }
        ui.SysCommand(IDM_ABOUTBOX);
        HWND about = ui.WaitForOtherDialog("the About box");
        seen.aboutCaption = uidriver::StoredWindowText(about);
        seen.aboutCaptionAsked = uidriver::WindowText(about);
        seen.aboutOk = uidriver::StoredWindowText(GetDlgItem(about, IDOK));
        ui.PressDialogButton(about, IDOK);
        ui.PressKey(VK_ESCAPE);
    });
    ASSERT_EQ(failure, "");

    EXPECT_EQ(seen.aboutCaption, "关于 Tavrolin");
    EXPECT_EQ(seen.aboutCaptionAsked, "关于 Tavrolin");
    EXPECT_EQ(seen.aboutOk, "确定");

    const DialogTemplate shipped =
        ReadDialogTemplate(IDD_WAVE_SETTING, ChineseSystem() ? kChinese : kEnglish);
    ASSERT_TRUE(shipped.found);
    EXPECT_EQ(seen.caption, shipped.caption);
    ASSERT_EQ(seen.controls.size(), shipped.items.size());
    for (std::size_t i = 0; i < shipped.items.size(); ++i) {
        const TemplateItem& item = shipped.items[i];
        // Edits and the status line show what the initialisation put there.
        if (item.text.empty()) continue;
        EXPECT_EQ(seen.controls[i], item.text) << "control #" << i + 1 << " id " << item.id;
    }
}

}  // namespace
