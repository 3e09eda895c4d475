/*
 * Checks host names and baud rates by form alone; no name is looked up and no port is opened.
 */
#include "link_names.h"

#include <cstddef>

namespace calls {
namespace {

constexpr std::size_t kMaxHostLength = 253;

bool isHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-';
}

}  // namespace

const long kStandardBaudRates[] = {1200,  2400,   4800,   9600,   19200, 38400,
                                   57600, 115200, 230400, 460800, 921600};
// Computed here because the header declares the array without its size, so other files cannot
// apply sizeof to it.
const int kStandardBaudRateCount = sizeof(kStandardBaudRates) / sizeof(kStandardBaudRates[0]);

bool isStandardBaudRate(long baud) {
    for (int i = 0; i < kStandardBaudRateCount; ++i) {
        if (kStandardBaudRates[i] == baud) return true;
    }
    return false;
}

bool isSaneHost(const std::string& host) {
    if (host.empty() || host.size() > kMaxHostLength) return false;
    // The empty test above must come first, as front and back need a character. "a..b", ".a" and
    // "a." all fail here.
    if (host.front() == '.' || host.back() == '.' || host.find("..") != std::string::npos) {
        return false;
    }
    for (char c : host) {
        if (!isHostCharacter(c)) return false;
    }
    return true;
}

}  // namespace calls
