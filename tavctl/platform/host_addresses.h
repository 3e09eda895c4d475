// The IPv4 addresses a terminal's host name stands for, as the system's
// resolver gives them: what tells that "127.0.0.1", "127.1" and "localhost"
// are one host. One implementation per system.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavctl {

// In network byte order; empty when the name has none (or cannot be looked
// up). May wait on the system's resolver: call it with a bound (same_host.h).
std::vector<uint32_t> hostAddresses(const std::string& host);

}  // namespace tavctl
