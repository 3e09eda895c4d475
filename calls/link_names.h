// What a link to a terminal may be called: the host names and baud rates that
// the library's settings and tavctl's terminal addresses both accept, so the
// two take exactly the same terminals.
#pragma once

#include <string>

namespace calls {

// The serial speeds offered and accepted, slowest first.
extern const long kStandardBaudRates[];
extern const int kStandardBaudRateCount;

bool isStandardBaudRate(long baud);

// A host name or dotted address: letters, digits, '.' and '-', no empty
// label, at most 253 characters (the longest name DNS carries).
bool isSaneHost(const std::string& host);

}  // namespace calls
