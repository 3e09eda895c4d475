// Where a terminal is reached: HOST[:PORT] over TCP, or a serial line,
// COMn[@BAUD] on Windows and /PATH[@BAUD] (a serial device) on the host. Each terminal also
// has a name, which names its report line and its backup folder.
#pragma once

#include <cstdint>
#include <string>

#include "link_address.h"

namespace tavctl {

constexpr uint16_t kDefaultTcpPort = 7420;
constexpr long kDefaultBaud = 115200;

// The link as the device calls take it (a serial line's path is "COMn" on
// Windows, an absolute path on the host), and the terminal's name.
struct TerminalAddress : device::LinkAddress {
    std::string name;  // given in the terminals file, or made from the address
};

// Parses one address as given to --terminal or in a terminals file. On
// failure returns false with `error` saying what is wrong with it.
bool parseTerminalAddress(const std::string& text, TerminalAddress& out, std::string& error);

// The address written back in its canonical form: "10.0.0.5:7420",
// "COM3@115200", "/dev/ttyUSB0@115200".
std::string formatTerminalAddress(const TerminalAddress& address);

// The name of a terminal given without one: its address with every
// character that a folder name must not hold made '-' ("10.0.0.5-7420").
std::string defaultTerminalName(const TerminalAddress& address);

// True for a name usable as a folder name everywhere: 1 to 64 characters
// among letters, digits, '.', '_' and '-', not starting with '.'.
bool isValidTerminalName(const std::string& name);

}  // namespace tavctl
