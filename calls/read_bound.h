// How long a whole package read may take. Each piece has the caller's
// time-out, but a terminal that answers every piece just inside it would hold
// a read of the largest package for hundreds of time-outs; the whole read is
// therefore bounded too, by the time its frames need on the link:
//
//     bound = T + kReadBoundMargin x (line time of the read's frames)
//
// where T is the per-request time-out and the frames are every piece's
// request and reply at the block size, for the largest package until the
// first piece has announced the real one. A serial line is counted at its
// baud rate (10 bit times a byte); a link that states no speed (TCP) at
// kTcpReferenceBitsPerSecond.
#pragma once

#include <cstdint>

namespace proto {

// The speed a TCP link is counted at: a slow site link or VPN, not a LAN, so
// that round trips of some tens of milliseconds still fit the bound.
constexpr uint32_t kTcpReferenceBitsPerSecond = 256000;

// Covers the terminal's turnaround between a request and its reply.
constexpr unsigned kReadBoundMargin = 2;

// The bound in milliseconds for a package of `packageBytes` (0: not known
// yet, the largest package) read in pieces of `blockSize` bytes over a link of
// `bitsPerSecond` (0: TCP), with per-request time-out `timeoutMs`.
unsigned readBoundMs(unsigned timeoutMs, uint32_t packageBytes, uint32_t blockSize,
                     uint32_t bitsPerSecond);

}  // namespace proto
