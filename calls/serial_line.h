// The part of the link address grammar (link_address.h) that differs between
// the platforms: what names a serial line. Windows knows its ports as COMn;
// the host knows a serial device by its path and refuses the Windows names.
#pragma once

#include <string>

#include "link_address.h"

namespace calls {

// "COM" in any case and a digit: what a Windows serial port's name starts with.
bool startsWithComName(const std::string& word);

// A number of digits only, at most nine, within [minimum, maximum].
bool parseDecimal(const std::string& text, long minimum, long maximum, long& out);

// What is wrong with a serial word as a whole, before its parts are looked at.
AddressFault serialWordFault(const std::string& word);

// Checks the line of a serial word (the part before '@') and gives its
// canonical name in `path`.
AddressFault serialLineFault(const std::string& line, std::string& path);

}  // namespace calls
