// Where a terminal is reached, written as one word: HOST[:PORT] for TCP, and
// for a serial line COMn[@BAUD] on Windows or /PATH[@BAUD] (a serial device)
// on the host. The defaults of the parts a word may leave out are defined
// here only: the library's settings, termsim and tavctl take them from here.
#pragma once

#include <cstdint>
#include <string>

namespace calls {

constexpr uint16_t kDefaultTcpPort = 7420;
constexpr long kDefaultBaud = 115200;
constexpr long kHighestTcpPort = 65535;
constexpr long kHighestComPort = 256;

// The kinds of link to a terminal: the one list the address grammar, the
// links, the library's settings and the tests all name a link by.
enum class LinkKind { Tcp, Serial };

struct LinkAddress {
    LinkKind kind = LinkKind::Tcp;
    std::string host;  // TCP
    uint16_t port = 0;
    std::string path;  // serial: "COMn" on Windows, an absolute path on the host
    long baud = 0;
};

// Which parts a word may leave out.
enum class AddressForm {
    Defaulted,  // PORT and BAUD, which then take the defaults above
    Full,       // none: HOST:PORT or LINE@BAUD, as the library's calls take it
};

// What is wrong with a word that names no link.
enum class AddressFault {
    None,
    Empty,
    Host,         // not a host name or dotted address
    Port,         // not 1..65535, or left out of a full word
    SerialPort,   // Windows: not COM1..COM256
    DevicePath,   // host: not the path of a serial device
    WindowsName,  // host: a COM port's name
    Baud,         // not a standard rate, or left out of a full word
};

struct AddressError {
    AddressFault fault = AddressFault::None;
    std::string part;  // the part of the word at fault; the whole word for WindowsName
};

// Host names and baud rates pass the checks of link_names.h.
bool parseLinkAddress(const std::string& word, AddressForm form, LinkAddress& out,
                      AddressError& error);
bool parseLinkAddress(const std::string& word, AddressForm form, LinkAddress& out);

// The address as one full word again: "10.0.0.5:7420", "COM3@115200",
// "/dev/ttyUSB0@115200".
std::string formatLinkAddress(const LinkAddress& address);

// The number of a Windows serial port's name, "COM3" gives 3; 0 for any
// other line.
long comPortNumber(const std::string& path);

}  // namespace calls
