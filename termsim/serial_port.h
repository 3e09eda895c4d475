// Opening a serial device in raw mode at a given speed; used by termsim's
// serial mode and by the serial link of the host tests.
#pragma once

#include <memory>
#include <string>

#include "link.h"

namespace termsim {

// True when `baud` is a speed the port can be set to.
bool isSupportedBaud(long baud);

// Opens `path` non-blocking, raw, 8N1, no flow control. Returns the
// descriptor, or -1 with `error` set.
int openSerialPort(const std::string& path, long baud, std::string& error);

class SerialLink : public proto::Link {
public:
    static std::unique_ptr<SerialLink> open(const std::string& path, long baud, std::string& error);
    ~SerialLink() override;
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    // No output flush after writing: on a pty it would throw away bytes the
    // far end has not read yet.
    bool writeAll(const uint8_t* data, size_t length) override;
    int readSome(uint8_t* buffer, size_t capacity, unsigned timeoutMs) override;

private:
    explicit SerialLink(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace termsim
