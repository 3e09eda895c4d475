/*
 * Forwards the link's reads and writes to the shared descriptor routines and closes the descriptor
 * on destruction.
 */
#include "fd_link.h"

#include <unistd.h>

#include "fd_io.h"

namespace termsim {

FdLink::~FdLink() { close(fd_); }

bool FdLink::writeAll(const uint8_t* data, size_t length) { return writeFully(fd_, data, length); }

int FdLink::readSome(uint8_t* buffer, size_t capacity, unsigned timeoutMs) {
    return readWithin(fd_, buffer, capacity, timeoutMs);
}

}  // namespace termsim
