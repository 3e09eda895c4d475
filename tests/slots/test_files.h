// Files the slot and settings tests work with: wave files of a given length
// in a folder of the test's own, and the settings file in the Windows
// directory, which every test of the prefix shares.
#pragma once

#include <string>

namespace slot_tests {

constexpr char kSettingsFileName[] = "Morvandel.ini";

// A folder for this test's files below the current directory, created if
// needed; returned as a Windows path without a trailing backslash.
std::string FixtureFolder();

// Creates (or replaces) `name` in the fixture folder with `size` bytes and
// returns its full Windows path.
std::string MakeFileOfSize(const std::string& name, unsigned long size);

// The full Windows path `name` would have in the fixture folder, without creating it.
std::string FixturePath(const std::string& name);

// The settings file where the platform's profile calls put it: the Windows directory.
std::string SettingsFilePath();

bool FileExists(const std::string& path);
// The file's bytes, or an empty string if it cannot be read.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

// Keeps the settings file out of the test: removes it when constructed and
// puts back what was there (or nothing) when destroyed.
class SettingsFileGuard {
public:
    SettingsFileGuard();
    ~SettingsFileGuard();
    SettingsFileGuard(const SettingsFileGuard&) = delete;
    SettingsFileGuard& operator=(const SettingsFileGuard&) = delete;

private:
    bool m_existed;
    std::string m_bytes;
};

}  // namespace slot_tests
