// Black box: a copy of the program under another name, driven from outside
// its process, captions its message boxes with the new name.
#include <gtest/gtest.h>

#include <string>

#include "program_process.h"
#include "resource.h"

namespace {

// "C:\a\b.exe" gives "C:\a". A path without a backslash comes back whole, because substr then
// takes everything.
std::string DirectoryOf(const std::string& path) { return path.substr(0, path.find_last_of('\\')); }

// Owns a directory in the temp folder, named by process id so that test processes running together
// do not collide, and removes it at the end.
class RenamedCopy {
public:
    explicit RenamedCopy(const std::string& name) {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        m_directory =
            std::string(temp) + "tavrolin-renamed-" + std::to_string(GetCurrentProcessId());
        // The result is not checked: the directory may exist already, and if it could not be made
        // the copies fail and Copied() tells.
        CreateDirectoryA(m_directory.c_str(), nullptr);
        const std::string program = ProgramPath();
        m_path = m_directory + "\\" + name + ".exe";
        // FALSE lets a copy replace a leftover file of the same name.
        m_copied = CopyFileA(program.c_str(), m_path.c_str(), FALSE) &&
                   CopyFileA((DirectoryOf(program) + "\\ZQViaDev.dll").c_str(),
                             (m_directory + "\\ZQViaDev.dll").c_str(), FALSE);
    }
    ~RenamedCopy() {
        DeleteFileA(m_path.c_str());
        DeleteFileA((m_directory + "\\ZQViaDev.dll").c_str());
        // Comes last because only an empty directory can be removed.
        RemoveDirectoryA(m_directory.c_str());
    }

    bool Copied() const { return m_copied; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_directory;
    std::string m_path;
    bool m_copied = false;
};

TEST(RenamedProgram, MessageBoxCaptionIsTheNewName) {
    RenamedCopy copy("VoiceLoader");
    ASSERT_TRUE(copy.Copied()) << "copying " << ProgramPath() << " to " << copy.Path();

    uidriver::MessageBoxInfo box;
    // Declared after `copy`, so it is destroyed first: the process has to end before its
    // executable can be deleted.
    ProgramProcess program(copy.Path());
    const std::string failure = program.Drive([&](uidriver::Driver& ui) {
        ui.WaitShown();
        // A cancelled file choice is a refused file: the program's own error box.
        ui.Click(IDC_BTN_BROWSE_PASSERROR);
        ui.CancelOpenFile();
        box = ui.AnswerMessageBox();
        ui.PressKey(VK_ESCAPE);
    });

    EXPECT_EQ(failure, "");
    EXPECT_EQ(box.text, "File length get error!");
    EXPECT_EQ(box.caption, "VoiceLoader");
}

}  // namespace
