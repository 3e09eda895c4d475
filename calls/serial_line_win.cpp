/*
 * Accepts only COM names as serial lines and rebuilds them from the parsed number.
 */
#include "serial_line.h"

namespace calls {

AddressFault serialWordFault(const std::string&) { return AddressFault::None; }

AddressFault serialLineFault(const std::string& line, std::string& path) {
    long number = 0;
    if (!startsWithComName(line) || !parseDecimal(line.substr(3), 1, kHighestComPort, number)) {
        return AddressFault::SerialPort;
    }
    // "com07" becomes "COM7", so both spellings give one name.
    path = "COM" + std::to_string(number);
    return AddressFault::None;
}

}  // namespace calls
