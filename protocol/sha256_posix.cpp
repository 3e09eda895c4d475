/*
 * Computes SHA-256 in one libcrypto call, accepting it only if exactly 32 bytes came back.
 */
#include <openssl/evp.h>

#include "sha256_digest.h"

namespace proto {

bool sha256Digest(const uint8_t* data, size_t size, Sha256Digest& digest) {
    unsigned int length = 0;
    return EVP_Digest(data, size, digest.data(), &length, EVP_sha256(), nullptr) == 1 &&
           length == digest.size();
}

}  // namespace proto
