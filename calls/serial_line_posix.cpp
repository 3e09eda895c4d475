/*
 * Refuses Windows port names and keeps a device path unchanged as the canonical name.
 */
#include "serial_line.h"

namespace calls {

AddressFault serialWordFault(const std::string& word) {
    return startsWithComName(word) ? AddressFault::WindowsName : AddressFault::None;
}

AddressFault serialLineFault(const std::string& line, std::string& path) {
    // The size test comes first, so back() never meets an empty string.
    if (line.size() < 2 || line.back() == '/') return AddressFault::DevicePath;
    path = line;
    return AddressFault::None;
}

}  // namespace calls
