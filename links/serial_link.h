// proto::Link over a serial line, raw, 8N1, no flow control: the library's
// link to a terminal on Windows (serial_link_win.cpp), the native device's
// and the host tests' on POSIX (serial_link_posix.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "link.h"
#include "opened.h"

namespace links {

class SerialLink : public proto::Link {
public:
    // Opens the serial port `port` at `baud`: a device path on POSIX, a name
    // "COMn" on Windows. Input an earlier session left behind is discarded.
    // ZQ_ERR_LINK when the port cannot be opened or set up.
    static Opened<SerialLink> open(const std::string& port, long baud);

    ~SerialLink() override;
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    // Writes are never followed by an output flush: on a pty and on some
    // ports it throws away bytes the far end has not read yet.
    bool writeAll(const uint8_t* data, size_t length) override;
    int readSome(uint8_t* buffer, size_t capacity, unsigned timeoutMs) override;
    uint32_t bitsPerSecond() const override { return baud_; }

private:
    // The system's handle to the port and the settings it was last given.
    struct Port;
    SerialLink(std::unique_ptr<Port> port, long baud);

    std::unique_ptr<Port> port_;
    uint32_t baud_;
};

}  // namespace links
