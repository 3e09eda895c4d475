#include "protected_key.h"

#include <windows.h>
// After windows.h, which it needs.
#include <dpapi.h>

#include <vector>

namespace {

constexpr char kPrefix[] = "dpapi:";
constexpr size_t kPrefixLength = sizeof(kPrefix) - 1;
constexpr char kHexDigits[] = "0123456789abcdef";

// The library's own entropy: a value protected by another program for the
// same user does not unprotect here, nor one of ours there.
constexpr char kEntropy[] = "ZQViaDev terminal key, stored form 1";

DATA_BLOB blobOf(const void* bytes, size_t size) {
    DATA_BLOB blob;
    blob.cbData = static_cast<DWORD>(size);
    blob.pbData = static_cast<BYTE*>(const_cast<void*>(bytes));
    return blob;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool parseHex(const std::string& text, size_t from, std::vector<BYTE>& out) {
    const size_t digits = text.size() - from;
    if (digits == 0 || digits % 2 != 0 || text.size() > kMostStoredKeyChars) return false;
    out.resize(digits / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        const int high = hexValue(text[from + 2 * i]);
        const int low = hexValue(text[from + 2 * i + 1]);
        if (high < 0 || low < 0) return false;
        out[i] = static_cast<BYTE>(high * 16 + low);
    }
    return true;
}

}  // namespace

std::string protectPassphrase(const std::string& passphrase) {
    if (passphrase.empty() || passphrase.size() > proto::kMostPassphraseBytes) return std::string();
    DATA_BLOB plain = blobOf(passphrase.data(), passphrase.size());
    DATA_BLOB entropy = blobOf(kEntropy, sizeof(kEntropy) - 1);
    DATA_BLOB sealed = {};
    if (!CryptProtectData(&plain, L"terminal key", &entropy, nullptr, nullptr,
                          CRYPTPROTECT_UI_FORBIDDEN, &sealed)) {
        return std::string();
    }
    std::string stored;
    // A stored form too long to be read back is none.
    if (kPrefixLength + 2 * size_t{sealed.cbData} <= kMostStoredKeyChars) {
        stored.reserve(kPrefixLength + 2 * sealed.cbData);
        stored = kPrefix;
        for (DWORD i = 0; i < sealed.cbData; ++i) {
            stored += kHexDigits[sealed.pbData[i] >> 4];
            stored += kHexDigits[sealed.pbData[i] & 0x0F];
        }
    }
    LocalFree(sealed.pbData);
    return stored;
}

bool unprotectPassphrase(const std::string& stored, std::string& passphrase) {
    passphrase.clear();
    std::vector<BYTE> sealedBytes;
    if (stored.compare(0, kPrefixLength, kPrefix) != 0 ||
        !parseHex(stored, kPrefixLength, sealedBytes)) {
        return false;
    }
    DATA_BLOB sealed = blobOf(sealedBytes.data(), sealedBytes.size());
    DATA_BLOB entropy = blobOf(kEntropy, sizeof(kEntropy) - 1);
    DATA_BLOB plain = {};
    if (!CryptUnprotectData(&sealed, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                            &plain)) {
        return false;
    }
    const bool taken = plain.cbData > 0 && plain.cbData <= proto::kMostPassphraseBytes;
    if (taken) passphrase.assign(reinterpret_cast<const char*>(plain.pbData), plain.cbData);
    SecureZeroMemory(plain.pbData, plain.cbData);
    LocalFree(plain.pbData);
    return taken;
}
