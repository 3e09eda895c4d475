/*
 * Provides the keyed hash, key stretching, random bytes, MAC comparison and wiping through
 * OpenSSL's libcrypto, each call standing alone and checking the lengths that OpenSSL takes as int
 * before narrowing them.
 */
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <climits>

#include "key_crypto.h"

namespace proto {

bool hmacSha256(const uint8_t* key, size_t keyLength, const uint8_t* data, size_t size,
                MacValue& mac) {
    if (keyLength > INT_MAX) return false;
    unsigned int length = 0;
    // HMAC returns null on failure, and the length it reports must fill `mac` exactly.
    return HMAC(EVP_sha256(), key, static_cast<int>(keyLength), data, size, mac.data(), &length) !=
               nullptr &&
           length == mac.size();
}

bool stretchPassphrase(const std::string& passphrase, const uint8_t* salt, size_t saltLength,
                       uint32_t iterations, KeyBytes& key) {
    if (passphrase.size() > INT_MAX || saltLength > INT_MAX || iterations == 0 ||
        iterations > INT_MAX) {
        return false;
    }
    return PKCS5_PBKDF2_HMAC(passphrase.data(), static_cast<int>(passphrase.size()), salt,
                             static_cast<int>(saltLength), static_cast<int>(iterations),
                             EVP_sha256(), static_cast<int>(key.size()), key.data()) == 1;
}

bool randomBytes(uint8_t* out, size_t size) {
    // RAND_bytes reports failure as 0 or -1, so only an exact 1 counts as success.
    return size <= INT_MAX && RAND_bytes(out, static_cast<int>(size)) == 1;
}

bool sameMac(const MacValue& a, const MacValue& b) {
    // Unlike memcmp, the result tells only equal from unequal and gives no order.
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// A plain memset before the memory is freed could be optimised away; this call is not.
void wipeSecret(void* bytes, size_t size) { OPENSSL_cleanse(bytes, size); }

}  // namespace proto
