// Where a terminal is reached: HOST[:PORT] over TCP, or a serial line,
// COMn[@BAUD] on Windows and /PATH[@BAUD] (a serial device) on the host. Each terminal also
// has a name, which names its report line and its backup folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "link_address.h"
#include "terminal_name.h"

namespace tavctl {

// The link as the device calls take it (link_address.h: a serial line's path
// is "COMn" on Windows, an absolute path on the host), and the terminal's name.
class SiteKey;

struct TerminalAddress : calls::LinkAddress {
    std::string name;  // given in the terminals file, or made from the address
    // The key the device calls prove to a terminal that holds one
    // (site_key.h); null: none. Shared by every terminal of a run.
    std::shared_ptr<const SiteKey> key;
};

// Parses one address as given to --terminal or in a terminals file. On
// failure returns false with `error` saying what is wrong with it.
bool parseTerminalAddress(const std::string& text, TerminalAddress& out, std::string& error);

// The address written back in its canonical form: "10.0.0.5:7420",
// "COM3@115200", "/dev/ttyUSB0@115200".
std::string formatTerminalAddress(const TerminalAddress& address);

// The name of a terminal given without one: its address with every
// character that a folder name must not hold made '-' ("10.0.0.5-7420"); a
// serial line whose name is a Windows device adds its rate ("COM3-9600").
// Always a valid name (terminal_name.h).
std::string defaultTerminalName(const TerminalAddress& address);

// The speed of the terminal's line in bits per second: a serial line's
// rate, 0 for TCP (the line estimate's own floor then applies).
uint32_t lineBitsPerSecond(const TerminalAddress& terminal);

// One terminal reached through two addresses of one form: the same host
// (case ignored) and port, or the same serial line at any rate.
bool isSameTerminal(const TerminalAddress& a, const TerminalAddress& b);

}  // namespace tavctl
