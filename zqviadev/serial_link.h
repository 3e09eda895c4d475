// The serial link to the terminal (\\.\COMn, 8N1, no flow control). Every
// comm-port call of the library lives in serial_link.cpp.
#pragma once

#include <memory>

#include "link.h"

class SerialLink : public proto::Link {
public:
    // Opens COM`comPort` at `baudRate`. Returns ZQ_OK and the link in `out`, or
    // ZQ_ERR_LINK.
    static long open(long comPort, long baudRate, std::unique_ptr<SerialLink>& out);
    ~SerialLink() override;
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    // Never flushes output after writing: on some ports a flush throws away
    // bytes the far end has not read yet.
    bool writeAll(const uint8_t* data, size_t length) override;
    int readSome(uint8_t* buffer, size_t capacity, unsigned timeoutMs) override;
    uint32_t bitsPerSecond() const override { return baud_; }

private:
    SerialLink(void* handle, long baudRate)
        : handle_(handle), baud_(static_cast<uint32_t>(baudRate)) {}
    bool setReadTimeout(unsigned timeoutMs);

    void* handle_;
    uint32_t baud_;
    unsigned readTimeoutMs_ = 0;  // the total read time-out the port is set to; 0: not yet set
};
