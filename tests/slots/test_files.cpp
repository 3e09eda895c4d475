/*
 * Makes, reads, writes and removes the files the tests work on, through the platform's 8-bit path
 * calls. Fixture paths start at the process's current directory, and MakeFileOfSize goes through
 * FixturePath, so the folder exists before a file is created in it. A file that cannot be created
 * or filled throws, while one that cannot be opened for reading gives an empty string.
 * SettingsFileGuard uses the read and write helpers to hold the settings file in memory for as
 * long as it lives.
 */
#include "test_files.h"

#include <windows.h>

#include <stdexcept>

namespace slot_tests {

std::string FixtureFolder() {
    char current[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, current);
    std::string folder = current;
    // Only a drive root comes with a trailing backslash: "C:\" becomes "C:" here, then
    // "C:\slot_files".
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    folder += "\\slot_files";
    // The result is ignored because the folder usually exists already from an earlier call.
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

std::string FixturePath(const std::string& name) { return FixtureFolder() + "\\" + name; }

std::string MakeFileOfSize(const std::string& name, unsigned long size) {
    const std::string path = FixturePath(name);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + path);
    // The bytes themselves do not matter to the size rule; a recognisable
    // pattern helps when a file has to be looked at by hand.
    std::string bytes(size, 'w');
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), size, &written, nullptr);
    CloseHandle(file);
    if (!ok || written != size) throw std::runtime_error("cannot fill " + path);
    return path;
}

std::string SettingsFilePath() {
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    return std::string(windows) + "\\" + kSettingsFileName;
}

bool FileExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadFileBytes(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char chunk[4096];
    // ReadFile succeeds with zero bytes at the end of the file, so the loop has to test the count
    // as well as the result.
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(file);
    return bytes;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + path);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    if (written != bytes.size()) throw std::runtime_error("cannot write " + path);
}

// Existence is kept apart from the bytes, so that an empty settings file comes back empty instead
// of staying absent.
SettingsFileGuard::SettingsFileGuard() : m_existed(FileExists(SettingsFilePath())) {
    if (m_existed) m_bytes = ReadFileBytes(SettingsFilePath());
    DeleteFileA(SettingsFilePath().c_str());
}

SettingsFileGuard::~SettingsFileGuard() {
    DeleteFileA(SettingsFilePath().c_str());
    if (m_existed) WriteFileBytes(SettingsFilePath(), m_bytes);
}

}  // namespace slot_tests
