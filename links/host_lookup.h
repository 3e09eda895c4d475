// The IPv4 addresses of a terminal's host, looked up as the library's TCP
// link does (the system resolver, IPv4 only, names as calls::isSaneHost
// takes them) but with a bounded wait: the resolver call has no time-out of
// its own, and a dead name server would otherwise hold the connect for as
// long as the system likes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace links {

// Addresses in network byte order, as sockaddr_in holds them.
using Ipv4Addresses = std::vector<uint32_t>;

// Looks `host` up with the system resolver and waits as long as it takes;
// empty when the host has no IPv4 address.
Ipv4Addresses resolveIpv4(const std::string& host);

using Resolver = std::function<Ipv4Addresses(const std::string& host)>;

// `resolver`'s answer for `host`, or nothing once `timeoutMs` has passed
// without one. A dotted address is taken as it is, without a lookup.
Ipv4Addresses lookUpHost(const std::string& host, unsigned timeoutMs,
                         const Resolver& resolver = resolveIpv4);

}  // namespace links
