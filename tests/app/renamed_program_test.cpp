// Black box: a copy of the program under another name, driven from outside
// its process, captions its message boxes with the new name.
#include <gtest/gtest.h>

#include <string>

#include "resource.h"
#include "ui_driver.h"

namespace {

// CMake hands over the host path; the program runs under a drive letter.
std::string WindowsPath(std::string hostPath) {
    for (char& c : hostPath) {
        if (c == '/') c = '\\';
    }
    return "Z:" + hostPath;
}

std::string DirectoryOf(const std::string& path) { return path.substr(0, path.find_last_of('\\')); }

class RenamedCopy {
public:
    explicit RenamedCopy(const std::string& name) {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        m_directory =
            std::string(temp) + "tavrolin-renamed-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(m_directory.c_str(), nullptr);
        const std::string program = WindowsPath(TAVROLIN_EXE);
        m_path = m_directory + "\\" + name + ".exe";
        m_copied = CopyFileA(program.c_str(), m_path.c_str(), FALSE) &&
                   CopyFileA((DirectoryOf(program) + "\\ZQViaDev.dll").c_str(),
                             (m_directory + "\\ZQViaDev.dll").c_str(), FALSE);
    }
    ~RenamedCopy() {
        DeleteFileA(m_path.c_str());
        DeleteFileA((m_directory + "\\ZQViaDev.dll").c_str());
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
    ASSERT_TRUE(copy.Copied()) << "copying " << TAVROLIN_EXE << " to " << copy.Path();

    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::string commandLine = "\"" + copy.Path() + "\"";
    ASSERT_TRUE(CreateProcessA(copy.Path().c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0,
                               nullptr, nullptr, &startup, &process));

    uidriver::MessageBoxInfo box;
    std::string failure;
    uidriver::Driver ui(process.dwThreadId);
    try {
        ui.WaitShown();
        // A cancelled file choice is a refused file: the program's own error box.
        ui.Click(IDC_BTN_BROWSE_PASSERROR);
        ui.CancelOpenFile();
        box = ui.AnswerMessageBox();
        ui.PressKey(VK_ESCAPE);
        ui.WaitGone();
    } catch (const uidriver::DriverFailure& error) {
        failure = error.message;
        ui.ForceEnd();
    }
    if (WaitForSingleObject(process.hProcess, ui.TimeoutMs()) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 1);
        ADD_FAILURE() << "the program did not end";
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    EXPECT_EQ(failure, "");
    EXPECT_EQ(box.text, "File length get error!");
    EXPECT_EQ(box.caption, "VoiceLoader");
}

}  // namespace
