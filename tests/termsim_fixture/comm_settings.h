// The device library's link settings (section COMM of its settings file) for
// tests. Each test uses a settings file name of its own, never the program's.
// A bare name lives in the Windows directory, as the profile calls place it.
#pragma once

#include <cstdint>
#include <string>

namespace termsim_fixture {

// Link = tcp, Host = 127.0.0.1, Port = `port` (other COMM keys untouched).
void writeTcpSettings(const std::string& settingsFile, uint16_t port);

// Link = serial, ComPort = `comPort`, BaudRate = `baudRate`.
void writeSerialSettings(const std::string& settingsFile, int comPort, long baudRate);

// Trace = `traceFile` (a Windows path); empty removes the key.
void writeTraceSetting(const std::string& settingsFile, const std::string& traceFile);

// The value of a COMM key, `fallback` when absent.
std::string readCommSetting(const std::string& settingsFile, const std::string& key,
                            const std::string& fallback = "");

// The settings file's whole text (as the profile calls resolve its name);
// empty when it does not exist.
std::string readSettingsFile(const std::string& settingsFile);

// Deletes the settings file.
void removeSettingsFile(const std::string& settingsFile);

}  // namespace termsim_fixture
