// Black box: the program started with remembered paths whose bytes are odd in
// the system code page. 0x98 is a spacing tilde in code page 1252 and a lead
// byte in code page 936, where alone at the end of a value it is malformed.
// Whatever the bytes, the path is shown as the code page reads it, refused by
// the size rule with the usual box, and the dialog comes up. ctest runs this
// on an English and on a Chinese system.
#include <gtest/gtest.h>

#include <string>

#include "program_process.h"
#include "resource.h"
#include "test_files.h"

namespace {

struct OddPath {
    const char* name;
    const char* bytes;
};

const OddPath kOddPaths[] = {
    {"TildeAlone", "\x98"},
    {"TildeFirst",
     "\x98"
     "abc.wav"},
    {"TildeLast", "a\x98"},
};

// What a window of this system shows of the bytes.
std::string AsTheCodePageReadsIt(const std::string& bytes) {
    wchar_t wide[64] = {};
    MultiByteToWideChar(CP_ACP, 0, bytes.c_str(), -1, wide, 64);
    return uidriver::ToUtf8(wide);
}

class RememberedPath : public ::testing::TestWithParam<OddPath> {};

TEST_P(RememberedPath, IsRefusedWithTheBoxAndTheDialogComesUp) {
    slot_tests::SettingsFileGuard settings;
    const std::string file = std::string("[TYPE]\r\nPASSERRORPATH=") + GetParam().bytes + "\r\n";
    slot_tests::WriteFileBytes(slot_tests::SettingsFilePath(), file);

    uidriver::MessageBoxInfo box;
    std::string shownPath;
    bool pathEnabled = true;
    std::string size;
    ProgramProcess program;
    const std::string failure = program.Drive([&](uidriver::Driver& ui) {
        box = ui.AnswerMessageBox();
        ui.WaitShown();
        // Edits keep their text themselves: asked for it in UTF-16, they answer whole.
        shownPath = ui.Text(IDC_EDIT_PATH_PASSERROR);
        pathEnabled = ui.IsEnabled(IDC_EDIT_PATH_PASSERROR);
        size = ui.Text(IDC_EDIT_SIZE_PASSERROR);
        ui.PressKey(VK_ESCAPE);
    });

    ASSERT_EQ(failure, "") << "code page " << GetACP();
    EXPECT_EQ(box.text, "File length get error!");
    EXPECT_EQ(box.caption, "Tavrolin");
    EXPECT_EQ(shownPath, AsTheCodePageReadsIt(GetParam().bytes));
    EXPECT_FALSE(pathEnabled);
    EXPECT_EQ(size, "0");
    // Escape saves nothing.
    EXPECT_EQ(slot_tests::ReadFileBytes(slot_tests::SettingsFilePath()), file);
}

INSTANTIATE_TEST_SUITE_P(Bytes, RememberedPath, ::testing::ValuesIn(kOddPaths),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
