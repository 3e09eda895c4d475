/*
 * Provides the keyed hash, key stretching and random bytes through Windows CNG. Hashing and
 * stretching each open an HmacProvider for the one call, and its destructor closes the handle on
 * every way out. Random bytes come from the system's preferred generator and need no handle.
 * Lengths are checked against what a ULONG holds before they are narrowed.
 */
#include <windows.h>

#include <bcrypt.h>

#include <limits>

#include "key_crypto.h"

namespace proto {
namespace {

// NTSTATUS is signed: success and informational codes are zero or above, warnings and errors are
// negative.
bool succeeded(NTSTATUS status) { return status >= 0; }

constexpr size_t kMostBytes = std::numeric_limits<ULONG>::max();

// An HMAC-SHA-256 algorithm handle, closed when it goes.
class HmacProvider {
public:
    // A failed open leaves the handle null, so callers test get() before use and the destructor
    // has nothing to close. The HMAC flag is what lets the handle take a key, and PBKDF2 needs
    // such a handle as well.
    HmacProvider() {
        if (!succeeded(BCryptOpenAlgorithmProvider(&handle_, BCRYPT_SHA256_ALGORITHM, nullptr,
                                                   BCRYPT_ALG_HANDLE_HMAC_FLAG))) {
            handle_ = nullptr;
        }
    }
    ~HmacProvider() {
        if (handle_) BCryptCloseAlgorithmProvider(handle_, 0);
    }
    // A copy would close the same handle twice.
    HmacProvider(const HmacProvider&) = delete;
    HmacProvider& operator=(const HmacProvider&) = delete;
    BCRYPT_ALG_HANDLE get() const { return handle_; }

private:
    BCRYPT_ALG_HANDLE handle_ = nullptr;
};

}  // namespace

bool hmacSha256(const uint8_t* key, size_t keyLength, const uint8_t* data, size_t size,
                MacValue& mac) {
    if (keyLength > kMostBytes || size > kMostBytes) return false;
    HmacProvider provider;
    if (!provider.get()) return false;
    BCRYPT_HASH_HANDLE hash = nullptr;
    // With no object buffer given, CNG allocates the hash state itself, and BCryptDestroyHash
    // frees it.
    if (!succeeded(BCryptCreateHash(provider.get(), &hash, nullptr, 0, const_cast<PUCHAR>(key),
                                    static_cast<ULONG>(keyLength), 0))) {
        return false;
    }
    // The result is kept rather than returned at once, so that the hash is destroyed on failure
    // too.
    const bool ok =
        succeeded(BCryptHashData(hash, const_cast<PUCHAR>(data), static_cast<ULONG>(size), 0)) &&
        succeeded(BCryptFinishHash(hash, mac.data(), static_cast<ULONG>(mac.size()), 0));
    BCryptDestroyHash(hash);
    return ok;
}

bool stretchPassphrase(const std::string& passphrase, const uint8_t* salt, size_t saltLength,
                       uint32_t iterations, KeyBytes& key) {
    if (passphrase.size() > kMostBytes || saltLength > kMostBytes || iterations == 0) return false;
    HmacProvider provider;
    if (!provider.get()) return false;
    // CNG declares its input pointers without const, hence the casts; the passphrase is only read.
    const PUCHAR secret = reinterpret_cast<PUCHAR>(const_cast<char*>(passphrase.data()));
    return succeeded(BCryptDeriveKeyPBKDF2(
        provider.get(), secret, static_cast<ULONG>(passphrase.size()), const_cast<PUCHAR>(salt),
        static_cast<ULONG>(saltLength), iterations, key.data(), static_cast<ULONG>(key.size()), 0));
}

bool randomBytes(uint8_t* out, size_t size) {
    return size <= kMostBytes && succeeded(BCryptGenRandom(nullptr, out, static_cast<ULONG>(size),
                                                           BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

bool sameMac(const MacValue& a, const MacValue& b) {
    uint8_t differences = 0;
    // Gathers the differing bits of all the bytes with no early exit, so the time taken does not
    // show where the first difference lies.
    for (size_t i = 0; i < a.size(); ++i) differences |= a[i] ^ b[i];
    return differences == 0;
}

// SecureZeroMemory is not optimised away, as a plain memset of memory about to be freed could be.
void wipeSecret(void* bytes, size_t size) { SecureZeroMemory(bytes, size); }

}  // namespace proto
