/*
 * Decides whether a string may name a terminal and its backup folder, and reduces names to keys
 * that compare as Windows compares folders. terminalNameProblem returns the first rule a name
 * breaks, and isValidTerminalName tests only whether that text is empty. Device names and the
 * folder mark are looked up in lowercased text, so the tables below must stay in lower case.
 */
#include "terminal_name.h"

#include <cctype>

namespace tavctl {
namespace {

constexpr const char* kDeviceNames[] = {"con", "prn", "aux", "nul"};
constexpr const char* kNumberedDevices[] = {"com", "lpt"};

constexpr const char* kOwnFolderMark = ".tavctl-";

bool isAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

// The ASCII test comes first because std::isalnum follows the C locale and might accept bytes from
// 0x80 up.
bool isNameCharacter(char c) {
    return isAscii(c) && (std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '.' ||
                          c == '_' || c == '-');
}

std::string lowered(const std::string& text) {
    std::string low = text;
    for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return low;
}

bool isDeviceName(const std::string& stem) {
    for (const char* device : kDeviceNames) {
        if (stem == device) return true;
    }
    for (const char* device : kNumberedDevices) {
        // Exactly four characters ending in 1 to 9: "com1" matches, "com0" and "com10" do not.
        if (stem.size() == 4 && stem.compare(0, 3, device) == 0 && stem[3] >= '1' &&
            stem[3] <= '9') {
            return true;
        }
    }
    return false;
}

}  // namespace

bool hasDeviceStem(const std::string& name) {
    // Without a '.', find gives npos and substr keeps the whole name. "NUL .txt" becomes "nul "
    // here and "nul" once its trailing space is dropped, so it still counts as a device.
    std::string stem = lowered(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    return isDeviceName(stem);
}

std::string terminalNameProblem(const std::string& name) {
    if (name.empty()) return "a name cannot be empty";
    if (name.size() > kMaxNameLength) return "longer than 64 characters";
    for (char c : name) {
        if (!isAscii(c)) return "letters A to Z only: tavctl's folder calls take ASCII names";
        if (!isNameCharacter(c)) return "letters, digits, spaces, '.', '_' and '-' only";
    }
    // front() and back() need a character to look at, which the empty check at the top guarantees.
    if (name.front() == '.' || name.front() == ' ') return "starts with '.' or a space";
    if (name.back() == '.' || name.back() == ' ') {
        return "ends with '.' or a space, which Windows drops from a folder name";
    }
    if (hasDeviceStem(name)) return "a device name on Windows, never a folder";
    if (lowered(name).find(kOwnFolderMark) != std::string::npos) {
        return "\".tavctl-\" marks tavctl's own folders";
    }
    return "";
}

bool isValidTerminalName(const std::string& name) { return terminalNameProblem(name).empty(); }

std::string folderKey(const std::string& name) {
    std::string key = lowered(name);
    while (!key.empty() && (key.back() == '.' || key.back() == ' ')) key.pop_back();
    return key;
}

}  // namespace tavctl
