// The system's own SHA-256: OpenSSL's libcrypto on the host, CNG on Windows. The
// write offer names each slot by it, and tavctl's reports print it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace proto {

using Sha256Digest = std::array<uint8_t, 32>;

// False only when the platform's implementation fails to run.
bool sha256Digest(const uint8_t* data, size_t size, Sha256Digest& digest);

}  // namespace proto
