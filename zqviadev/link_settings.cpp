#include "link_settings.h"

#include <windows.h>

#include <cstdlib>
#include <string>

#include "link_names.h"
#include "protected_key.h"

namespace {

constexpr char kSection[] = "COMM";
constexpr char kKeyName[] = "Key";
constexpr int kValueCapacity = 512;

// Must stay above kKeys: namespace-scope objects of one source file are initialised in order of
// definition, and that table builds its default texts from this object.
const LinkSettings kDefaults;

struct SettingsKey {
    const char* name;
    std::string LinkSettingsText::*field;
    std::string defaultText;
};

const SettingsKey kKeys[] = {
    {"Link", &LinkSettingsText::link, linkKindName(kDefaults.kind)},
    {"Host", &LinkSettingsText::host, kDefaults.host},
    {"Port", &LinkSettingsText::port, std::to_string(kDefaults.port)},
    {"ComPort", &LinkSettingsText::comPort, std::to_string(kDefaults.comPort)},
    {"BaudRate", &LinkSettingsText::baudRate, std::to_string(kDefaults.baudRate)},
    {"Trace", &LinkSettingsText::traceFile, ""},
};

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A decimal number from `minimum` to `maximum`, nothing else in the text.
bool parseNumber(const std::string& text, long minimum, long maximum, long& out) {
    const std::string digits = trimmed(text);
    // At most nine digits, so the largest value, 999999999, fits a 32-bit long and strtol cannot
    // overflow.
    if (digits.empty() || digits.size() > 9) return false;
    // Signs and inner blanks are refused here: " 80 " was trimmed and passes as 80, while "+80"
    // and "8 0" fail.
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
    }
    const long value = std::strtol(digits.c_str(), nullptr, 10);
    if (value < minimum || value > maximum) return false;
    out = value;
    return true;
}

}  // namespace

LinkSettingsText loadSettingsText(const std::string& settingsFile) {
    LinkSettingsText text;
    char value[kValueCapacity];
    for (const SettingsKey& key : kKeys) {
        // The default stands in only for an absent key. A key that is present but empty gives an
        // empty text, so "Port=" later fails parseNumber.
        GetPrivateProfileStringA(kSection, key.name, key.defaultText.c_str(), value, sizeof(value),
                                 settingsFile.c_str());
        text.*key.field = value;
    }
    return text;
}

SettingsField parseLinkSettings(const LinkSettingsText& text, LinkSettings& out) {
    // Filled in place of `out`, which therefore stays untouched when a check fails.
    LinkSettings parsed;
    // The order of the checks decides which field is reported when several are bad. Both links'
    // fields are checked whatever the kind, so a bad COM port also refuses a TCP setup.
    if (!parseLinkKind(text.link, parsed.kind)) return SettingsField::Link;
    parsed.host = trimmed(text.host);
    if (!calls::isSaneHost(parsed.host)) return SettingsField::Host;
    if (!parseNumber(text.port, 1, calls::kHighestTcpPort, parsed.port)) return SettingsField::Port;
    if (!parseNumber(text.comPort, 1, calls::kHighestComPort, parsed.comPort)) {
        return SettingsField::ComPort;
    }
    // The range only bounds the number: 12345 passes it and is then left to isStandardBaudRate.
    if (!parseNumber(text.baudRate, 1, 4000000, parsed.baudRate) ||
        !calls::isStandardBaudRate(parsed.baudRate)) {
        return SettingsField::BaudRate;
    }
    parsed.traceFile = trimmed(text.traceFile);
    out = parsed;
    return SettingsField::None;
}

std::string loadTraceFile(const std::string& settingsFile) {
    return trimmed(loadSettingsText(settingsFile).traceFile);
}

LinkSettings linkSettingsFor(const calls::LinkAddress& address) {
    LinkSettings settings;
    settings.kind = address.kind;
    if (address.kind == calls::LinkKind::Serial) {
        settings.comPort = calls::comPortNumber(address.path);
        settings.baudRate = address.baud;
    } else {
        settings.host = address.host;
        settings.port = address.port;
    }
    return settings;
}

calls::LinkAddress linkAddressOf(const LinkSettings& settings) {
    calls::LinkAddress address;
    address.kind = settings.kind;
    if (settings.kind == calls::LinkKind::Serial) {
        address.path = "COM" + std::to_string(settings.comPort);
        address.baud = settings.baudRate;
    } else {
        // The settings hold the port to 1..65535.
        address.host = settings.host;
        address.port = static_cast<uint16_t>(settings.port);
    }
    return address;
}

void saveLinkSettings(const std::string& settingsFile, const LinkSettings& settings) {
    const char* file = settingsFile.c_str();
    // Both links' values are written whatever the kind, so switching the link later finds the
    // other one's values still there.
    WritePrivateProfileStringA(kSection, "Link", linkKindName(settings.kind), file);
    WritePrivateProfileStringA(kSection, "Host", settings.host.c_str(), file);
    WritePrivateProfileStringA(kSection, "Port", std::to_string(settings.port).c_str(), file);
    WritePrivateProfileStringA(kSection, "ComPort", std::to_string(settings.comPort).c_str(), file);
    WritePrivateProfileStringA(kSection, "BaudRate", std::to_string(settings.baudRate).c_str(),
                               file);
}

std::string loadStoredPassphrase(const std::string& settingsFile) {
    std::string stored(kMostStoredKeyChars + 2, '\0');
    const DWORD length =
        GetPrivateProfileStringA(kSection, kKeyName, "", &stored[0],
                                 static_cast<DWORD>(stored.size()), settingsFile.c_str());
    stored.resize(length);
    std::string passphrase;
    unprotectPassphrase(trimmed(stored), passphrase);
    return passphrase;
}

bool saveStoredPassphrase(const std::string& settingsFile, const std::string& passphrase) {
    if (passphrase.empty()) {
        WritePrivateProfileStringA(kSection, kKeyName, nullptr, settingsFile.c_str());
        return true;
    }
    const std::string stored = protectPassphrase(passphrase);
    if (stored.empty()) return false;
    return WritePrivateProfileStringA(kSection, kKeyName, stored.c_str(), settingsFile.c_str()) !=
           FALSE;
}

const char* linkKindName(calls::LinkKind kind) {
    return kind == calls::LinkKind::Serial ? "serial" : "tcp";
}

bool parseLinkKind(const std::string& text, calls::LinkKind& out) {
    const std::string name = trimmed(text);
    for (calls::LinkKind kind : {calls::LinkKind::Tcp, calls::LinkKind::Serial}) {
        if (lstrcmpiA(name.c_str(), linkKindName(kind)) == 0) {
            out = kind;
            return true;
        }
    }
    return false;
}
