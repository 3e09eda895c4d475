#include "link_address.h"

#include <cerrno>
#include <cstdlib>

#include "link_names.h"

namespace device {
namespace {

// A whole decimal number within 1..`largest`.
bool parseNumber(const std::string& text, long largest, long& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno != 0 || value < 1 || value > largest) return false;
    out = value;
    return true;
}

}  // namespace

bool parseLinkAddress(const std::string& text, LinkAddress& out) {
    const size_t at = text.rfind('@');
    if (at != std::string::npos) {
        long baud = 0;
        if (at == 0 || !parseNumber(text.substr(at + 1), 4000000, baud)) return false;
        out = LinkAddress{};
        out.kind = LinkAddress::Kind::Serial;
        out.path = text.substr(0, at);
        out.baud = baud;
        return true;
    }
    const size_t colon = text.rfind(':');
    long port = 0;
    if (colon == std::string::npos || colon == 0 ||
        !parseNumber(text.substr(colon + 1), 65535, port) ||
        !proto::isSaneHost(text.substr(0, colon))) {
        return false;
    }
    out = LinkAddress{};
    out.kind = LinkAddress::Kind::Tcp;
    out.host = text.substr(0, colon);
    out.port = static_cast<uint16_t>(port);
    return true;
}

std::string formatLinkAddress(const LinkAddress& address) {
    if (address.kind == LinkAddress::Kind::Tcp) {
        return address.host + ":" + std::to_string(address.port);
    }
    return address.path + "@" + std::to_string(address.baud);
}

}  // namespace device
