#include "link_address.h"

#include <cctype>

#include "link_names.h"
#include "serial_line.h"

namespace calls {
namespace {

constexpr long kHighestBaud = 4000000;

// Always returns false, so a parser can record the fault and leave in one statement.
bool fail(AddressError& error, AddressFault fault, const std::string& part) {
    error.fault = fault;
    error.part = part;
    return false;
}

// LINE[@BAUD]: the rate first, then the line, as a reader of the word sees it.
bool parseSerial(const std::string& word, AddressForm form, LinkAddress& out, AddressError& error) {
    const AddressFault wordFault = serialWordFault(word);
    if (wordFault != AddressFault::None) return fail(error, wordFault, word);
    const size_t at = word.find('@');
    const std::string line = word.substr(0, at);
    out.kind = LinkKind::Serial;
    out.baud = kDefaultBaud;
    if (at == std::string::npos) {
        if (form == AddressForm::Full) return fail(error, AddressFault::Baud, "");
    } else {
        const std::string rate = word.substr(at + 1);
        if (!parseDecimal(rate, 1, kHighestBaud, out.baud) || !isStandardBaudRate(out.baud)) {
            return fail(error, AddressFault::Baud, rate);
        }
    }
    const AddressFault lineFault = serialLineFault(line, out.path);
    return lineFault == AddressFault::None || fail(error, lineFault, line);
}

// HOST[:PORT].
bool parseTcp(const std::string& word, AddressForm form, LinkAddress& out, AddressError& error) {
    const size_t colon = word.find(':');
    out.kind = LinkKind::Tcp;
    out.host = word.substr(0, colon);
    out.port = kDefaultTcpPort;
    if (!isSaneHost(out.host)) return fail(error, AddressFault::Host, out.host);
    if (colon == std::string::npos) {
        return form == AddressForm::Defaulted || fail(error, AddressFault::Port, "");
    }
    const std::string number = word.substr(colon + 1);
    long port = 0;
    if (!parseDecimal(number, 1, kHighestTcpPort, port)) {
        return fail(error, AddressFault::Port, number);
    }
    out.port = static_cast<uint16_t>(port);
    return true;
}

}  // namespace

bool startsWithComName(const std::string& word) {
    // The length test guards word[3]. Case does not matter: "com3" counts, while "COM" and
    // "computer" are left to the TCP parser.
    return word.size() > 3 && std::toupper(static_cast<unsigned char>(word[0])) == 'C' &&
           std::toupper(static_cast<unsigned char>(word[1])) == 'O' &&
           std::toupper(static_cast<unsigned char>(word[2])) == 'M' &&
           std::isdigit(static_cast<unsigned char>(word[3])) != 0;
}

bool parseDecimal(const std::string& text, long minimum, long maximum, long& out) {
    // Nine digits at most keep the value below 2^31, so it cannot overflow a 32-bit long. On
    // failure `out` is left untouched.
    if (text.empty() || text.size() > 9) return false;
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < minimum || value > maximum) return false;
    out = value;
    return true;
}

bool parseLinkAddress(const std::string& word, AddressForm form, LinkAddress& out,
                      AddressError& error) {
    // Both outputs are reset first, so nothing from an earlier parse survives in a reused object.
    out = LinkAddress{};
    error = AddressError{};
    if (word.empty()) return fail(error, AddressFault::Empty, "");
    if (word[0] == '/' || startsWithComName(word)) return parseSerial(word, form, out, error);
    return parseTcp(word, form, out, error);
}

bool parseLinkAddress(const std::string& word, AddressForm form, LinkAddress& out) {
    AddressError error;
    return parseLinkAddress(word, form, out, error);
}

std::string formatLinkAddress(const LinkAddress& address) {
    if (address.kind == LinkKind::Tcp) {
        return address.host + ":" + std::to_string(address.port);
    }
    return address.path + "@" + std::to_string(address.baud);
}

// "COM12" gives 12; "COM257" gives 0 for its range and "COM3@115200" gives 0 because '@' is not a
// digit.
long comPortNumber(const std::string& path) {
    long number = 0;
    if (!startsWithComName(path) || !parseDecimal(path.substr(3), 1, kHighestComPort, number)) {
        return 0;
    }
    return number;
}

}  // namespace calls
