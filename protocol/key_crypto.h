// The keyed hash and the key stretching of the terminal's key, from the
// system like SHA-256 (sha256_digest.h): OpenSSL's libcrypto on the host,
// CNG on Windows. HMAC-SHA-256 proves the key in the handshake and signs the
// commands of an authenticated connection (key_exchange.h); PBKDF2 with
// HMAC-SHA-256 turns the operator's passphrase into the key; the challenges
// come from the system's random source.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace proto {

using MacValue = std::array<uint8_t, 32>;
using KeyBytes = std::array<uint8_t, 32>;

// Each is false only when the platform's implementation fails to run.
bool hmacSha256(const uint8_t* key, size_t keyLength, const uint8_t* data, size_t size,
                MacValue& mac);
bool stretchPassphrase(const std::string& passphrase, const uint8_t* salt, size_t saltLength,
                       uint32_t iterations, KeyBytes& key);
bool randomBytes(uint8_t* out, size_t size);

// Compares two MACs in a time that does not depend on where they differ.
bool sameMac(const MacValue& a, const MacValue& b);

// Overwrites a secret before its memory is given back.
void wipeSecret(void* bytes, size_t size);

}  // namespace proto
