// A byte transport to the terminal. The protocol session asks a link for bytes
// and never asks which kind of link it is; the TCP and serial links are in
// links/, one file per system, for the library, the host's device, tavctl
// and the tests alike.
#pragma once

#include <cstddef>
#include <cstdint>

namespace proto {

// Bit times a byte takes on a serial line: start bit, 8 data bits, stop bit.
constexpr uint64_t kBitTimesPerByte = 10;

class Link {
public:
    virtual ~Link() = default;

    // Sends all `length` bytes. Returns false when the link has failed.
    virtual bool writeAll(const uint8_t* data, size_t length) = 0;

    // Waits at most `timeoutMs` for bytes to arrive and reads up to `capacity` of
    // them. Returns the count read (> 0), 0 when the time ran out with nothing
    // received, or -1 when the link has failed or the peer has closed it.
    virtual int readSome(uint8_t* buffer, size_t capacity, unsigned timeoutMs) = 0;

    // The line's speed in bits per second where the link has one (a serial
    // line); 0 when the link does not say (TCP).
    virtual uint32_t bitsPerSecond() const { return 0; }
};

}  // namespace proto
