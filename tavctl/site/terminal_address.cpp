/*
 * Turns the text of a terminal's address into a TerminalAddress and back, words the reason when
 * one is refused, and compares two addresses. The link syntax itself is left to the calls
 * functions; parseTerminalAddress adds the default name to their result, and makes it last because
 * it is built from the parsed host and port or path and rate. Nothing here keeps state between
 * calls.
 */
#include "terminal_address.h"

#include <cctype>

#include "printable_text.h"

namespace tavctl {
namespace {

struct FaultText {
    calls::AddressFault fault;
    const char* before;  // the faulty part goes between the two
    const char* after;
};

constexpr FaultText kFaultTexts[] = {
    {calls::AddressFault::Empty, "empty terminal address", ""},
    {calls::AddressFault::Host, "bad host \"", "\" (a host name or IPv4 address)"},
    {calls::AddressFault::Port, "bad port \"", "\" (1 to 65535)"},
    {calls::AddressFault::SerialPort, "bad serial port \"", "\" (COM1 to COM256)"},
    {calls::AddressFault::DevicePath, "bad serial port \"", "\" (the path of a serial device)"},
    {calls::AddressFault::WindowsName, "\"",
     "\": COM ports are Windows names; give the device, /dev/ttyS0"},
    {calls::AddressFault::Baud, "bad baud rate \"", "\" (1200 to 921600, a standard rate)"},
};

// The faulty part, made printable, goes between the entry's two texts: Port with the part 99999
// gives bad port "99999" (1 to 65535). A fault with no entry in the table gets the general text at
// the end.
std::string faultText(const calls::AddressError& error) {
    for (const FaultText& entry : kFaultTexts) {
        if (entry.fault == error.fault) return entry.before + printable(error.part) + entry.after;
    }
    return "bad terminal address";
}

}  // namespace

bool parseTerminalAddress(const std::string& text, TerminalAddress& out, std::string& error) {
    // Clears what an earlier parse left, the key included, so a caller sets the key after this
    // call.
    out = TerminalAddress();
    calls::AddressError fault;
    if (!calls::parseLinkAddress(text, calls::AddressForm::Defaulted, out, fault)) {
        error = faultText(fault);
        return false;
    }
    out.name = defaultTerminalName(out);
    return true;
}

std::string formatTerminalAddress(const TerminalAddress& address) {
    return calls::formatLinkAddress(address);
}

std::string defaultTerminalName(const TerminalAddress& address) {
    std::string name;
    if (address.kind == calls::LinkKind::Tcp) {
        name = address.host + "-" + std::to_string(address.port);
    } else {
        const bool inDev = address.path.compare(0, 5, "/dev/") == 0;
        const bool absolute = address.path.front() == '/';
        // /dev/ttyUSB0 loses five characters and gives ttyUSB0; /opt/tty loses only its first
        // slash and gives opt/tty, whose other slash becomes '-' below.
        name = absolute ? address.path.substr(inDev ? 5 : 1) : address.path;  // or COMn
        // COM1 to COM9 are device names on Windows; with the rate they name a folder.
        if (hasDeviceStem(name)) name += "-" + std::to_string(address.baud);
    }
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_') c = '-';
    }
    // The cut can leave a dot at the end, so it comes before the validity check.
    if (name.size() > kMaxNameLength) name.resize(kMaxNameLength);
    // What is still refused (a device stem as in "con.example", a leading or
    // trailing dot) goes with the dots.
    if (!isValidTerminalName(name)) {
        // con.example-7420 becomes con-example-7420, which no longer has a device name before a
        // dot.
        for (char& c : name) {
            if (c == '.') c = '-';
        }
    }
    return name;
}

bool isSameTerminal(const TerminalAddress& a, const TerminalAddress& b) {
    if (a.kind != b.kind) return false;
    // The rate is left out: one line given at 9600 and at 115200 is still one terminal.
    if (a.kind != calls::LinkKind::Tcp) return a.path == b.path;
    if (a.port != b.port || a.host.size() != b.host.size()) return false;
    for (size_t i = 0; i < a.host.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a.host[i])) !=
            std::tolower(static_cast<unsigned char>(b.host[i]))) {
            return false;
        }
    }
    return true;
}

uint32_t lineBitsPerSecond(const TerminalAddress& terminal) {
    return terminal.kind == calls::LinkKind::Serial ? static_cast<uint32_t>(terminal.baud) : 0;
}

}  // namespace tavctl
