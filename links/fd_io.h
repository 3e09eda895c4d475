// Blocking-with-deadline reads and writes on a POSIX descriptor, shared by
// the client links and the server side of termsim's own link.
#pragma once

#include <cstddef>
#include <cstdint>

namespace links {

// A descriptor the object owns: closed with it.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int fd() const { return fd_; }

private:
    int fd_;
};

// Writes all bytes, waiting for room as needed. False when the descriptor fails.
bool writeFully(int fd, const uint8_t* data, size_t length);

// Waits up to `timeoutMs` and reads what is there: > 0 bytes read, 0 time ran
// out, -1 failure or end of stream.
int readWithin(int fd, uint8_t* buffer, size_t capacity, unsigned timeoutMs);

}  // namespace links
