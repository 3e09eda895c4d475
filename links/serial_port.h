// A POSIX serial device opened raw at a given speed, as a bare descriptor:
// what termsim's serial mode serves, and what SerialLink reads and writes.
#pragma once

#include <string>

namespace links {

// True when `baud` is a speed the port can be set to.
bool isSupportedBaud(long baud);

// Opens `path` non-blocking, raw, 8N1, no flow control. Returns the
// descriptor, or -1 with `error` set.
int openSerialPort(const std::string& path, long baud, std::string& error);

}  // namespace links
