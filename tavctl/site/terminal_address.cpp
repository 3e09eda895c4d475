/*
 * Reads a terminal's address from text, derives a name from it and tells whether two addresses
 * mean the same terminal. parseTerminalAddress picks serial or TCP by how the text begins, lets
 * parseSerial or parseTcp fill the address, and names it only when that worked. On failure `error`
 * holds the reason and `out` may be half filled, so it is of use only after true.
 */
#include "terminal_address.h"

#include <cctype>

#include "link_names.h"
#include "printable_text.h"
#include "serial_names.h"

namespace tavctl {
namespace {

// A decimal number of digits only, within [minimum, maximum].
bool parseDecimal(const std::string& text, long minimum, long maximum, long& out) {
    // Nine digits at most keep the value under 1,000,000,000, which fits even a 32-bit long, so
    // the loop cannot overflow. Leading zeros are allowed but count towards the nine.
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

// Splits "LINE@BAUD" and checks the baud rate; no '@' gives the default.
bool parseBaud(const std::string& text, std::string& line, long& baud, std::string& error) {
    // "COM3@9600" gives the line "COM3" and the rate "9600". "COM3@" has an empty rate, which
    // parseDecimal refuses; it does not fall back to the default.
    const size_t at = text.find('@');
    line = text.substr(0, at);
    baud = kDefaultBaud;
    if (at == std::string::npos) return true;
    const std::string rate = text.substr(at + 1);
    if (!parseDecimal(rate, 1, 4000000, baud) || !proto::isStandardBaudRate(baud)) {
        error = "bad baud rate \"" + printable(rate) + "\" (1200 to 921600, a standard rate)";
        return false;
    }
    return true;
}

// Asks for a digit after the three letters, so that a host such as "company" is still taken as
// TCP.
bool startsWithCom(const std::string& text) {
    return text.size() > 3 && std::toupper(static_cast<unsigned char>(text[0])) == 'C' &&
           std::toupper(static_cast<unsigned char>(text[1])) == 'O' &&
           std::toupper(static_cast<unsigned char>(text[2])) == 'M' &&
           std::isdigit(static_cast<unsigned char>(text[3])) != 0;
}

bool parseSerial(const std::string& text, TerminalAddress& out, std::string& error) {
    std::string line;
    if (!parseBaud(text, line, out.baud, error)) return false;
    out.kind = TerminalAddress::Kind::Serial;
    if (serialLinesAreComPorts()) {
        constexpr long kHighestComPort = 256;
        long number = 0;
        // The prefix is checked again because a text starting with '/' also gets here.
        if (!startsWithCom(line) || !parseDecimal(line.substr(3), 1, kHighestComPort, number)) {
            error = "bad serial port \"" + printable(line) + "\" (COM1 to COM256)";
            return false;
        }
        // Rebuilt from the number, so "com03" and "COM3" both become "COM3" and isSameTerminal can
        // compare paths as they stand.
        out.path = "COM" + std::to_string(number);
        return true;
    }
    if (line.size() < 2 || line.back() == '/') {
        error = "bad serial port \"" + printable(line) + "\" (the path of a serial device)";
        return false;
    }
    out.path = line;
    return true;
}

bool parseTcp(const std::string& text, TerminalAddress& out, std::string& error) {
    // The first colon splits, so "host:80:1" leaves "80:1" as the port, which is refused. Without
    // a colon the whole text is the host and the default port stays.
    const size_t colon = text.find(':');
    out.kind = TerminalAddress::Kind::Tcp;
    out.host = text.substr(0, colon);
    out.port = kDefaultTcpPort;
    if (!proto::isSaneHost(out.host)) {
        error = "bad host \"" + printable(out.host) + "\" (a host name or IPv4 address)";
        return false;
    }
    if (colon == std::string::npos) return true;
    long port = 0;
    const std::string number = text.substr(colon + 1);
    if (!parseDecimal(number, 1, 65535, port)) {
        error = "bad port \"" + printable(number) + "\" (1 to 65535)";
        return false;
    }
    out.port = static_cast<uint16_t>(port);
    return true;
}

}  // namespace

bool parseTerminalAddress(const std::string& text, TerminalAddress& out, std::string& error) {
    out = TerminalAddress();
    if (text.empty()) {
        error = "empty terminal address";
        return false;
    }
    bool parsed = false;
    if (text[0] == '/' || startsWithCom(text)) {
        // Needed because parseSerial, where lines are not COM ports, would take "COM3" as a device
        // path: it asks only for two characters and no '/' at the end.
        if (!serialLinesAreComPorts() && startsWithCom(text)) {
            error = "\"" + printable(text) +
                    "\": COM ports are Windows names; give the device, /dev/ttyS0";
            return false;
        }
        parsed = parseSerial(text, out, error);
    } else {
        parsed = parseTcp(text, out, error);
    }
    if (parsed) out.name = defaultTerminalName(out);
    return parsed;
}

std::string formatTerminalAddress(const TerminalAddress& address) {
    return device::formatLinkAddress(address);
}

std::string defaultTerminalName(const TerminalAddress& address) {
    std::string name;
    if (address.kind == TerminalAddress::Kind::Tcp) {
        name = address.host + "-" + std::to_string(address.port);
    } else {
        const bool inDev = address.path.compare(0, 5, "/dev/") == 0;
        // front() needs a path that is not empty, which parseSerial ensures for each address it
        // accepts.
        const bool absolute = address.path.front() == '/';
        // "/dev/ttyS0" becomes "ttyS0", and "/dev/serial/a" becomes "serial/a", whose slash the
        // loop below turns into '-'.
        name = absolute ? address.path.substr(inDev ? 5 : 1) : address.path;  // or COMn
        // COM1 to COM9 are device names on Windows; with the rate they name a folder.
        if (hasDeviceStem(name)) name += "-" + std::to_string(address.baud);
    }
    // Different addresses can end up with one name: "/dev/a/b" and "/dev/a-b" both give "a-b".
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_') c = '-';
    }
    // Cut before the check below, as the cut itself may leave a dot at the end.
    if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
    // What is still refused (a device stem as in "con.example", a leading or
    // trailing dot) goes with the dots.
    if (!isValidTerminalName(name)) {
        for (char& c : name) {
            if (c == '.') c = '-';
        }
    }
    return name;
}

// Neither the name nor the baud rate counts: one serial line at two rates is one terminal. Hosts
// are compared as text without regard to case and are not resolved, so a host name and its numeric
// address count as two.
bool isSameTerminal(const TerminalAddress& a, const TerminalAddress& b) {
    if (a.kind != b.kind) return false;
    if (a.kind != TerminalAddress::Kind::Tcp) return a.path == b.path;
    if (a.port != b.port || a.host.size() != b.host.size()) return false;
    for (size_t i = 0; i < a.host.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a.host[i])) !=
            std::tolower(static_cast<unsigned char>(b.host[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace tavctl
