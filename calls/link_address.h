// Where a terminal is reached, written as one word: "HOST:PORT" for TCP, or
// "PATH@BAUD" for a serial line ("/dev/ttyUSB0@115200"; "COM3@115200" names
// a Windows port).
#pragma once

#include <cstdint>
#include <string>

namespace device {

struct LinkAddress {
    enum class Kind { Tcp, Serial };
    Kind kind = Kind::Tcp;
    std::string host;  // TCP
    uint16_t port = 0;
    std::string path;  // serial
    long baud = 0;
};

// False when `text` is neither form (a host that proto::isSaneHost refuses,
// an empty path, port outside 1..65535, baud not a positive number).
bool parseLinkAddress(const std::string& text, LinkAddress& out);

// The address as one word again, as parseLinkAddress reads it.
std::string formatLinkAddress(const LinkAddress& address);

}  // namespace device
