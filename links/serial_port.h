// Opening a serial device in raw mode at a given speed; used by termsim's
// serial mode and by the serial link of the host tests.
#pragma once

#include <memory>
#include <string>

#include "fd_link.h"

namespace termsim {

// True when `baud` is a speed the port can be set to.
bool isSupportedBaud(long baud);

// Opens `path` non-blocking, raw, 8N1, no flow control. Returns the
// descriptor, or -1 with `error` set.
int openSerialPort(const std::string& path, long baud, std::string& error);

// Writes are never followed by an output flush: on a pty it would throw away
// bytes the far end has not read yet.
class SerialLink : public FdLink {
public:
    static std::unique_ptr<SerialLink> open(const std::string& path, long baud, std::string& error);

    uint32_t bitsPerSecond() const override { return baud_; }

private:
    SerialLink(int fd, long baud) : FdLink(fd), baud_(static_cast<uint32_t>(baud)) {}

    uint32_t baud_;
};

}  // namespace termsim
