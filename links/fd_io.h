// Blocking-with-deadline reads and writes on a POSIX descriptor, shared by
// the client links (FdLink), termsim's own link and the store's durable
// file writes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace termsim {

// Writes all bytes, waiting for room as needed. False when the descriptor fails.
bool writeFully(int fd, const uint8_t* data, size_t length);

// Waits up to `timeoutMs` and reads what is there: > 0 bytes read, 0 time ran
// out, -1 failure or end of stream.
int readWithin(int fd, uint8_t* buffer, size_t capacity, unsigned timeoutMs);

}  // namespace termsim
