// The main dialog's two language variants, control by control against the
// layout tables: id, class, style, extended style, position and size in
// dialog units, text and template order; and the variant the platform picks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "dialog_template.h"
#include "main_dialog_run.h"

#include <commctrl.h>

namespace {

// What controls of one sort have in common, written once and shared by pointer. The tests add the
// two missing bits and then compare whole style words, so a forgotten bit fails just as an extra
// one does.
struct Kind {
    const char* className;
    DWORD style;  // besides WS_CHILD and WS_VISIBLE
    DWORD exStyle;
};

const Kind kPathEdit = {"Edit", WS_BORDER | WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL, 0};
// Like kPathEdit but with WS_DISABLED: Tab skips these boxes despite WS_TABSTOP for as long as
// they stay disabled.
const Kind kSizeEdit = {"Edit", WS_BORDER | WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL | WS_DISABLED,
                        0};
// Only the sunken edge sets this apart from kCommand, so a button moved between the two kinds
// fails on its extended style alone.
const Kind kBrowse = {"Button", BS_PUSHBUTTON | WS_TABSTOP, WS_EX_CLIENTEDGE};
const Kind kCommand = {"Button", BS_PUSHBUTTON | WS_TABSTOP, 0};
const Kind kCheck = {"Button", BS_AUTOCHECKBOX | WS_TABSTOP, 0};
const Kind kLabel = {"Static", SS_CENTER | SS_CENTERIMAGE | WS_GROUP, 0};
const Kind kStatus = {"Static", SS_CENTER | WS_GROUP, WS_EX_CLIENTEDGE};
const Kind kProgress = {"msctls_progress32", WS_BORDER | PBS_SMOOTH, 0};

// Dialog units. w and h are lengths, not the far corner; MapUnits depends on that.
struct Box {
    int x, y, w, h;
};

// One control in both languages. Id and kind are held once, so the variants can differ only in
// text and place.
struct Row {
    // Several labels share -1, so an id cannot identify a row. The tests pair rows with controls
    // by position instead.
    int id;
    const Kind* kind;
    const char* englishText;
    Box english;
    const char* chineseText;
    Box chinese;
};

// Template order, which is also the tab order.
const Row kRows[] = {
    {1060, &kPathEdit, "", {50, 21, 149, 17}, "", {43, 20, 173, 15}},
    {1061, &kPathEdit, "", {50, 39, 149, 17}, "", {43, 36, 173, 15}},
    {1062, &kPathEdit, "", {50, 57, 149, 17}, "", {43, 52, 173, 15}},
    {1063, &kPathEdit, "", {50, 75, 149, 17}, "", {43, 68, 173, 15}},
    {1064, &kPathEdit, "", {50, 93, 149, 18}, "", {43, 84, 173, 15}},
    {1066, &kSizeEdit, "", {199, 21, 31, 18}, "", {216, 20, 36, 15}},
    {1067, &kSizeEdit, "", {199, 39, 31, 18}, "", {216, 36, 36, 15}},
    {1068, &kSizeEdit, "", {199, 57, 31, 17}, "", {216, 52, 36, 15}},
    {1069, &kSizeEdit, "", {199, 75, 31, 18}, "", {216, 68, 36, 15}},
    {1070, &kSizeEdit, "", {199, 93, 31, 18}, "", {216, 84, 36, 15}},
    {1075, &kBrowse, "...", {230, 94, 23, 19}, "...", {253, 84, 20, 16}},
    {1080, &kBrowse, "...", {230, 76, 23, 19}, "...", {253, 68, 20, 16}},
    {1082, &kBrowse, "...", {230, 57, 23, 19}, "...", {253, 52, 20, 16}},
    {1084, &kBrowse, "...", {230, 39, 23, 19}, "...", {253, 36, 20, 16}},
    {1086, &kBrowse, "...", {230, 21, 23, 19}, "...", {253, 20, 20, 16}},
    {-1, &kLabel, "Wave File Path", {74, 7, 102, 9}, "波文件路径", {71, 5, 119, 10}},
    {-1, &kLabel, "Pass Error", {3, 22, 42, 14}, "密码错误", {6, 20, 33, 15}},
    {-1, &kLabel, "Verify OK", {4, 59, 42, 14}, "识别成功", {6, 52, 33, 15}},
    {-1, &kLabel, "Reverify", {6, 77, 42, 14}, "已经签到", {6, 68, 33, 15}},
    {-1, &kLabel, "FP Error", {5, 40, 42, 14}, "指纹错误", {6, 36, 33, 15}},
    {-1, &kLabel, "Card Error", {2, 96, 42, 14}, "卡错误", {6, 84, 33, 15}},
    {1072, &kCommand, "Write", {210, 170, 42, 15}, "&写入设置", {215, 154, 59, 16}},
    {1089,
     &kCheck,
     "Auto-play Wave After Download",
     {51, 160, 114, 11},
     "自动播放下载完的波文件",
     {42, 146, 99, 12}},
    {1065, &kPathEdit, "", {50, 112, 149, 18}, "", {43, 100, 173, 15}},
    {1071, &kSizeEdit, "", {199, 112, 31, 18}, "", {216, 100, 36, 15}},
    {1078, &kBrowse, "...", {230, 113, 23, 19}, "...", {253, 100, 20, 16}},
    {-1, &kLabel, "Bell", {2, 116, 42, 14}, "钟", {6, 100, 33, 15}},
    {1040, &kProgress, "", {49, 134, 204, 7}, "", {42, 117, 230, 7}},
    {1073, &kCommand, "Select COMM Mode", {137, 170, 72, 15}, "通讯方式设置", {143, 154, 63, 16}},
    {1000, &kStatus, "", {49, 144, 203, 13}, "", {42, 126, 230, 17}},
};

// The template's header fields in one language, plus the choice of column in kRows.
struct Variant {
    const char* name;
    LANGID language;
    const char* caption;
    int width, height;
    // The complete style word, compared as it stands; nothing is added to it as is done for
    // Kind::style.
    DWORD style;
    DWORD exStyle;
    int fontPoints;
    const char* fontFace;
    int fontWeight;
    int fontCharSet;
    // Selects the text and box columns of kRows. It is not derived from `language`, so the two
    // must be set to agree.
    bool chinese;
};

// The bits both variants share. DS_SETFONT is what makes a template carry font fields at all, so
// the font checks rest on it.
const DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

const Variant kEnglishVariant = {"English",
                                 kEnglish,
                                 "Wave File Setting Dialog",
                                 263,
                                 196,
                                 kDialogStyle | WS_VISIBLE,
                                 WS_EX_APPWINDOW,
                                 10,
                                 "System",
                                 700,
                                 0,
                                 false};
// Without WS_VISIBLE and WS_EX_APPWINDOW, which the English variant has. The comparison is exact,
// so making the two templates alike would fail one of them.
const Variant kChineseVariant = {
    "Chinese", kChinese, "波文件设置对话框", 282, 181, kDialogStyle, 0, 12, "宋体", 400, 134, true};

// What the driver thread saw of one live control.
struct SeenControl {
    // Already narrowed to a signed 16-bit value, so a label reads -1 as in kRows.
    int id;
    std::string className;
    RECT pixels;    // x, y, width, height in the dialog's client area
    RECT expected;  // the table's dialog units, mapped by the dialog itself
};

// Plain copies and no window handles, because the checks run after the dialog has closed.
struct SeenDialog {
    std::string caption;
    RECT client;
    RECT expectedClient;
    std::vector<SeenControl> controls;
};

// Uses the live dialog's own font, so the expected pixels follow whatever font the system
// supplied. The result keeps width in `right` and height in `bottom`. Mapping the two edges and
// subtracting could round differently: at 6 pixels per 4 units, x 1 and w 1 each become 2, whereas
// the edges 1 and 2 become 2 and 3, a width of 1.
RECT MapUnits(HWND dialog, Box box) {
    // Position and size are mapped separately, as the dialog manager places controls.
    RECT rect = {box.x, box.y, box.w, box.h};
    MapDialogRect(dialog, &rect);
    return rect;
}

// Gathers all that needs live windows, then closes the dialog so that the modal run can return. It
// checks nothing itself: the test compares the copies afterwards.
SeenDialog Observe(uidriver::Driver& ui, const Variant& variant) {
    HWND dialog = ui.WaitShown();
    SeenDialog seen = {};
    seen.caption = uidriver::StoredWindowText(ui.MainDialog());
    GetClientRect(dialog, &seen.client);
    seen.expectedClient = MapUnits(dialog, {0, 0, variant.width, variant.height});
    std::size_t row = 0;
    // The dialog manager creates controls in template order and they keep that order among their
    // siblings, so the walk meets them as kRows lists them and `row` can serve as the index.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        SeenControl control = {};
        // An id of -1 may come back as 65535; the cast makes it -1 again and leaves ids such as
        // 1060 unchanged.
        control.id = static_cast<short>(GetDlgCtrlID(child));
        control.className = uidriver::WindowClass(child);
        RECT frame;
        GetWindowRect(child, &frame);
        // A null source window means screen coordinates. Both corners are converted in one call,
        // hence the count of 2.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&frame), 2);
        control.pixels = {frame.left, frame.top, frame.right - frame.left,
                          frame.bottom - frame.top};
        // Children beyond the table are still recorded, with an all-zero expectation, so that the
        // test's count check reports them and nothing reads past kRows.
        if (row < std::size(kRows)) {
            const Row& expected = kRows[row];
            control.expected =
                MapUnits(dialog, variant.chinese ? expected.chinese : expected.english);
        }
        seen.controls.push_back(control);
        ++row;
    }
    // Must come last: Escape ends the dialog, and its windows cannot be queried after that.
    ui.PressKey(VK_ESCAPE);
    return seen;
}

// For rectangles in the MapUnits form only, since it prints `right` and `bottom` as a size: {50,
// 21, 149, 17} gives "50,21 149x17".
std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right) +
           "x" + std::to_string(r.bottom);
}

// The parameter points to a constant at namespace scope, which outlives the tests.
class LayoutTest : public ::testing::TestWithParam<const Variant*> {};

// What is shipped: the template itself, item by item.
TEST_P(LayoutTest, TemplateMatchesTheTables) {
    const Variant& variant = *GetParam();
    // The language is named outright, so both variants are checked whatever the system's own
    // language is.
    const DialogTemplate dialog = ReadDialogTemplate(IDD_WAVE_SETTING, variant.language);
    ASSERT_TRUE(dialog.found);
    EXPECT_EQ(dialog.style, variant.style);
    EXPECT_EQ(dialog.exStyle, variant.exStyle);
    EXPECT_EQ(dialog.width, variant.width);
    EXPECT_EQ(dialog.height, variant.height);
    EXPECT_EQ(dialog.caption, variant.caption);
    EXPECT_EQ(dialog.fontPoints, variant.fontPoints);
    EXPECT_EQ(dialog.fontFace, variant.fontFace);
    EXPECT_EQ(dialog.fontWeight, variant.fontWeight);
    EXPECT_EQ(dialog.fontCharSet, variant.fontCharSet);

    // Fatal on purpose: the loop below indexes the items by the table's length.
    ASSERT_EQ(dialog.items.size(), std::size(kRows));
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        const Row& row = kRows[i];
        const TemplateItem& item = dialog.items[i];
        const Box& box = variant.chinese ? row.chinese : row.english;
        SCOPED_TRACE("control #" + std::to_string(i + 1) + " id " + std::to_string(row.id));
        EXPECT_EQ(static_cast<short>(item.id), row.id);
        // Window class names ignore case in Windows, so the comparison does too.
        EXPECT_STRCASEEQ(item.className.c_str(), row.kind->className);
        EXPECT_EQ(item.style, row.kind->style | WS_CHILD | WS_VISIBLE);
        EXPECT_EQ(item.exStyle, row.kind->exStyle);
        EXPECT_EQ(item.x, box.x);
        EXPECT_EQ(item.y, box.y);
        EXPECT_EQ(item.w, box.w);
        EXPECT_EQ(item.h, box.h);
        EXPECT_EQ(item.text, variant.chinese ? row.chineseText : row.englishText);
    }
}

// What the platform builds from it: every control in template order, of its
// class, where the table's dialog units put it.
TEST_P(LayoutTest, LiveDialogPlacesEveryControl) {
    const Variant& variant = *GetParam();
    // Makes the dialog load this variant instead of the one the platform would choose.
    MainDialogRun run(variant.language);
    SeenDialog seen;
    run.Run([&](uidriver::Driver& ui) { seen = Observe(ui, variant); });

    // The template's caption whole, whatever the system code page.
    EXPECT_EQ(seen.caption, variant.caption);
    EXPECT_TRUE(EqualRect(&seen.client, &seen.expectedClient))
        << "client " << Describe(seen.client) << ", expected " << Describe(seen.expectedClient);
    // A control too few or too many stops the test here, before the loop indexes by row.
    ASSERT_EQ(seen.controls.size(), std::size(kRows));
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        const SeenControl& control = seen.controls[i];
        SCOPED_TRACE("control #" + std::to_string(i + 1) + " id " + std::to_string(kRows[i].id));
        EXPECT_EQ(control.id, kRows[i].id);
        EXPECT_STRCASEEQ(control.className.c_str(), kRows[i].kind->className);
        EXPECT_TRUE(EqualRect(&control.pixels, &control.expected))
            << "at " << Describe(control.pixels) << ", expected " << Describe(control.expected);
    }
}

// The name becomes the test's suffix, as in TemplateMatchesTheTables/English, so it may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Variants, LayoutTest,
                         ::testing::Values(&kEnglishVariant, &kChineseVariant),
                         [](const auto& info) { return std::string(info.param->name); });

// Run once per user language (ctest sets TAVROLIN_EXPECTED_VARIANT and the
// language): without an override, the resource loader picks the variant.
TEST(PlatformLanguage, ResourceLoaderPicksTheUserLanguageVariant) {
    // May be null, so the assertion has to precede the std::string built from it.
    const char* expected = std::getenv("TAVROLIN_EXPECTED_VARIANT");
    ASSERT_NE(expected, nullptr) << "run through ctest, which names the expected variant";
    // A value other than "zh" counts as English.
    const bool chinese = std::string(expected) == "zh";
    // No language is passed, which leaves the choice of template to the platform.
    MainDialogRun run;
    std::string caption;
    std::string writeText;
    run.Run([&](uidriver::Driver& ui) {
        ui.WaitShown();
        caption = ui.Caption();
        writeText = ui.Text(IDC_BTN_WRITE);
        ui.PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(caption, chinese ? "波文件设置对话框" : "Wave File Setting Dialog");
    EXPECT_EQ(writeText, chinese ? "&写入设置" : "Write");
}

}  // namespace
