// SHA-256 of a block of bytes, from the platform's own implementation
// (OpenSSL's libcrypto on the host, CNG on Windows): the digests in a run's
// report, which anyone can check again with a common sha256sum.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sha256_digest.h"

namespace tavctl {

// The digest as 64 lowercase hexadecimal digits; "unavailable" when the
// platform's implementation failed, so that a report still says something.
std::string sha256Hex(const std::vector<uint8_t>& bytes);

// A digest as 64 lowercase hexadecimal digits.
std::string digestHex(const proto::Sha256Digest& digest);

}  // namespace tavctl
