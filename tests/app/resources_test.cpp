// The resources beside the main dialog: the About box template, the string
// table and the icon, which exist in Chinese only and serve every language.
#include <gtest/gtest.h>

#include <string>

#include "dialog_template.h"
#include "framework.h"
#include "main_dialog_run.h"

namespace {

struct TextCase {
    UINT id;
    const wchar_t* text;
};

const TextCase kStrings[] = {
    {IDS_ABOUTBOX, L"关于 Tavrolin(&A)..."},
    {IDS_FILE_LENGTH_ERROR, L"File length get error!"},
    {IDS_WAVE_FILTER, L"Wave Files (*.wav)\n*.wav\nAll Files (*.*)\n*.*\n"},
    {IDS_UNSUPPORTED_HARDWARE, L"cannot support this hadware"},
    {IDS_NO_DATA, L"It is had not data."},
    {IDS_RESULT_ERROR, L"Result error"},
    {IDS_ACCESS_FAILURE, L"Access failure!"},
    {IDS_OPEN_COMM_ERROR, L"Open comm error!"},
    {108, L""},
    {0xE000, L""},  // no application title: the program is named after its file
};

// Asks only for the ids listed, so a string added to the resources is covered once it has a row.
TEST(StringTable, HoldsExactlyTheseTexts) {
    for (const TextCase& entry : kStrings) {
        EXPECT_EQ(LoadResourceStringW(entry.id), entry.text) << "string " << entry.id;
    }
}

// Strings live in blocks of 16: ids 96..111 are block 7.
struct ResourceCase {
    const char* name;
    // Type and id are integers carried in a pointer type by MAKEINTRESOURCEA; they must not be
    // read as strings.
    LPCSTR type;
    LPCSTR id;
};

// String resources are found by block, not by string id. The division drops the remainder and
// blocks count from 1, so an id of 100 gives 100 / 16 + 1 = 7.
const ResourceCase kChineseOnly[] = {
    {"StringBlock", MAKEINTRESOURCEA(6), MAKEINTRESOURCEA(IDS_ABOUTBOX / 16 + 1)},
    {"Icon", MAKEINTRESOURCEA(14), MAKEINTRESOURCEA(IDR_MAINFRAME)},
    {"AboutBox", MAKEINTRESOURCEA(5), MAKEINTRESOURCEA(IDD_ABOUTBOX)},
};

class ChineseOnlyTest : public ::testing::TestWithParam<ResourceCase> {};

// The first two lookups name a language and show where the resource is stored; the last names none
// and shows that it is found all the same.
TEST_P(ChineseOnlyTest, ExistsUnderChineseOnlyYetLoadsEverywhere) {
    HMODULE module = GetModuleHandleA(nullptr);
    // FindResourceExA takes the type before the id, whereas FindResourceA below takes the id
    // first. Both are LPCSTR, so the compiler would not notice a swap.
    EXPECT_NE(FindResourceExA(module, GetParam().type, GetParam().id, kChinese), nullptr);
    EXPECT_EQ(FindResourceExA(module, GetParam().type, GetParam().id, kEnglish), nullptr);
    // The loader's own choice falls back to the one language there is.
    EXPECT_NE(FindResourceA(module, GetParam().id, GetParam().type), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Resources, ChineseOnlyTest, ::testing::ValuesIn(kChineseOnly),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Icon, IsOneImageOf32By32In16Colours) {
    // LoadIconA returns a shared icon, which must not be destroyed here.
    HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
    ASSERT_NE(icon, nullptr);
    ICONINFO info = {};
    // Creates two new bitmaps that belong to the caller, hence the two DeleteObject calls further
    // down.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour = {};
    GetObjectA(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, 32);
    EXPECT_EQ(colour.bmHeight, 32);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    // The icon directory names its one image's depth.
    HMODULE module = GetModuleHandleA(nullptr);
    // The group resource is the directory that describes the images; the pixels are stored apart
    // from it.
    HRSRC group = FindResourceA(module, MAKEINTRESOURCEA(IDR_MAINFRAME), MAKEINTRESOURCEA(14));
    // The pointer leads into the loaded module's own memory, so there is nothing to free.
    const auto* directory = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
    ASSERT_NE(directory, nullptr);
    // The directory opens with three WORDs, the image count being the third, at offset 4. The
    // first entry follows at 6 with width, height, colours and a reserved byte, then the planes at
    // 10 and the bit depth at 12. 4 bits per pixel agree with the 16 colours.
    EXPECT_EQ(*reinterpret_cast<const WORD*>(directory + 4), 1) << "image count";
    EXPECT_EQ(directory[6], 32);                                   // width
    EXPECT_EQ(directory[7], 32);                                   // height
    EXPECT_EQ(directory[8], 16);                                   // colours
    EXPECT_EQ(*reinterpret_cast<const WORD*>(directory + 12), 4);  // bits per pixel
}

// The About box has a single language, so one text and one place per item are enough, unlike the
// main dialog's rows.
struct AboutItem {
    int id;
    const char* className;
    DWORD style;  // besides WS_CHILD and WS_VISIBLE
    const char* text;
    int x, y, w, h;
};

// Listed in template order, since the test pairs items by index; two labels and the icon share the
// id -1.
const AboutItem kAboutItems[] = {
    {-1, "Static", SS_ICON, "#128", 11, 17, 20, 20},
    {-1, "Static", SS_LEFT | SS_NOPREFIX | WS_GROUP, "Tavrolin Version 1.0", 40, 10, 119, 8},
    {-1, "Static", SS_LEFT | WS_GROUP, "Voice prompt loader", 40, 25, 119, 8},
    {IDOK, "Button", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, "确定", 178, 7, 50, 16},
};

TEST(AboutBoxTemplate, MatchesTheTable) {
    // Chinese is requested outright because no other language holds this template.
    const DialogTemplate about = ReadDialogTemplate(IDD_ABOUTBOX, kChinese);
    ASSERT_TRUE(about.found);
    EXPECT_EQ(about.caption, "关于 Tavrolin");
    EXPECT_EQ(about.width, 235);
    EXPECT_EQ(about.height, 55);
    // The cast makes both sides of the comparison unsigned.
    EXPECT_EQ(about.style, static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME |
                                              DS_SETFONT | DS_FIXEDSYS));
    EXPECT_EQ(about.exStyle, 0u);
    EXPECT_EQ(about.fontPoints, 9);
    EXPECT_EQ(about.fontFace, "MS Shell Dlg");
    EXPECT_EQ(about.fontWeight, 0);
    EXPECT_EQ(about.fontCharSet, 1);
    // Fatal, because the loop indexes both lists by the table's length.
    ASSERT_EQ(about.items.size(), std::size(kAboutItems));
    for (std::size_t i = 0; i < std::size(kAboutItems); ++i) {
        const AboutItem& expected = kAboutItems[i];
        const TemplateItem& item = about.items[i];
        SCOPED_TRACE("item #" + std::to_string(i + 1));
        // The template's id for a label reads as -1 only once narrowed to a signed 16-bit value.
        EXPECT_EQ(static_cast<short>(item.id), expected.id);
        EXPECT_STRCASEEQ(item.className.c_str(), expected.className);
        EXPECT_EQ(item.style, expected.style | WS_CHILD | WS_VISIBLE);
        EXPECT_EQ(item.exStyle, 0u);
        EXPECT_EQ(item.text, expected.text);
        EXPECT_EQ(item.x, expected.x);
        EXPECT_EQ(item.y, expected.y);
        EXPECT_EQ(item.w, expected.w);
        EXPECT_EQ(item.h, expected.h);
    }
}

}  // namespace
