/*
 * Writes, reads and deletes one settings file through the Windows profile calls, with every key in
 * the one section kSection. Setting and getting a key pass the file name on as given and let those
 * calls place it. Reading the whole text and deleting use ordinary file access, so they first
 * resolve a bare name to the same place.
 */
#include "comm_settings.h"

#include <windows.h>

#include "whole_file.h"

namespace termsim_fixture {
namespace {

constexpr char kSection[] = "COMM";

void writeKey(const std::string& file, const char* key, const std::string& value) {
    WritePrivateProfileStringA(kSection, key, value.c_str(), file.c_str());
}

// The profile calls put a bare name in the Windows directory.
std::string resolvedPath(const std::string& settingsFile) {
    // A separator or drive colon means that the name already carries a path, so it is used as it
    // stands.
    if (settingsFile.find_first_of("\\/:") != std::string::npos) return settingsFile;
    char directory[MAX_PATH] = "";
    GetWindowsDirectoryA(directory, sizeof(directory));
    return std::string(directory) + "\\" + settingsFile;
}

}  // namespace

void writeTcpSettings(const std::string& settingsFile, uint16_t port) {
    writeKey(settingsFile, "Link", "tcp");
    writeKey(settingsFile, "Host", "127.0.0.1");
    writeKey(settingsFile, "Port", std::to_string(port));
}

void writeSerialSettings(const std::string& settingsFile, int comPort, long baudRate) {
    writeKey(settingsFile, "Link", "serial");
    writeKey(settingsFile, "ComPort", std::to_string(comPort));
    writeKey(settingsFile, "BaudRate", std::to_string(baudRate));
}

void writeTraceSetting(const std::string& settingsFile, const std::string& traceFile) {
    // A null value makes the profile call delete the key, whereas an empty string would leave it
    // there with no value.
    WritePrivateProfileStringA(kSection, "Trace", traceFile.empty() ? nullptr : traceFile.c_str(),
                               settingsFile.c_str());
}

std::string readCommSetting(const std::string& settingsFile, const std::string& key,
                            const std::string& fallback) {
    // Holds up to 511 characters and the terminator; the profile call cuts a longer value short.
    char value[512] = "";
    GetPrivateProfileStringA(kSection, key.c_str(), fallback.c_str(), value, sizeof(value),
                             settingsFile.c_str());
    return value;
}

std::string readSettingsFile(const std::string& settingsFile) {
    return fixture::readWholeFile(resolvedPath(settingsFile));
}

void removeSettingsFile(const std::string& settingsFile) {
    DeleteFileA(resolvedPath(settingsFile).c_str());
}

}  // namespace termsim_fixture
