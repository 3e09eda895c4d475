// SHA-256 of a block of bytes, from the platform's own implementation
// (OpenSSL's libcrypto on the host, CNG on Windows): the digests in a run's
// report, which anyone can check again with a common sha256sum.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavctl {

using Sha256Digest = std::array<uint8_t, 32>;

// False only when the platform's implementation fails to run.
bool sha256Digest(const uint8_t* data, size_t size, Sha256Digest& digest);

// The digest as 64 lowercase hexadecimal digits; "unavailable" when the
// platform's implementation failed, so that a report still says something.
std::string sha256Hex(const std::vector<uint8_t>& bytes);

}  // namespace tavctl
