#include "sha256.h"

namespace tavctl {

std::string digestHex(const proto::Sha256Digest& digest) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const uint8_t byte : digest) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0f];
    }
    return hex;
}

std::string sha256Hex(const std::vector<uint8_t>& bytes) {
    proto::Sha256Digest digest{};
    if (!proto::sha256Digest(bytes.data(), bytes.size(), digest)) return "unavailable";
    return digestHex(digest);
}

}  // namespace tavctl
