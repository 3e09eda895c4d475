/*
 * Computes SHA-256 through CNG in two layers: sha256Digest owns the algorithm provider, and
 * hashWith owns the hash object made from it. Each releases its handle on success and failure
 * alike, the hash before its provider.
 */
#include <windows.h>

#include <bcrypt.h>

#include <algorithm>

#include "sha256_digest.h"

namespace proto {
namespace {

// Negative NTSTATUS values are warnings and errors; zero and positive ones are success and
// information.
bool succeeded(NTSTATUS status) { return status >= 0; }

// BCryptHash would do it in one call, but only from Windows 10 on.
bool hashWith(BCRYPT_ALG_HANDLE algorithm, const uint8_t* data, size_t size, Sha256Digest& digest) {
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (!succeeded(BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0))) return false;
    bool ok = true;
    // BCryptHashData takes a ULONG length: larger blocks go in pieces.
    constexpr size_t kPiece = 1u << 30;
    // Empty input skips the loop, and finishing then gives the digest of no bytes. 2.5 GiB would
    // go as pieces of 1, 1 and 0.5 GiB.
    for (size_t done = 0; ok && done < size; done += kPiece) {
        const ULONG piece = static_cast<ULONG>(std::min(kPiece, size - done));
        ok = succeeded(BCryptHashData(hash, const_cast<PUCHAR>(data + done), piece, 0));
    }
    ok = ok &&
         succeeded(BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0));
    BCryptDestroyHash(hash);
    return ok;
}

}  // namespace

bool sha256Digest(const uint8_t* data, size_t size, Sha256Digest& digest) {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (!succeeded(BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
        return false;
    }
    const bool ok = hashWith(algorithm, data, size, digest);
    BCryptCloseAlgorithmProvider(algorithm, 0);
    return ok;
}

}  // namespace proto
