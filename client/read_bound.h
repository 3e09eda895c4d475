// How long a package read may take. Each piece has the caller's time-out,
// but a terminal that answers every piece just inside it would hold a read
// of the largest package for hundreds of time-outs; so the read must also
// keep pace, piece by piece, with a floor on the line's speed:
//
//     the piece that takes the read through B bytes is due by
//     T + kReadBoundMargin x (line time of the frames of those B bytes)
//
// from the read's start, where T is the per-request time-out and the frames
// are every piece's request and reply at the block size. A serial line is
// counted at its baud rate (10 bit times a byte); a link that states no
// speed (TCP) at kTcpFloorBitsPerSecond, the slowest line a terminal is
// reached over, also behind a serial device server. An honest slow link
// (a 19200 baud line behind a device server, a round trip of 300 ms) keeps
// far ahead of it and may take as long as its package needs; a terminal
// that drips its pieces slower than half the floor falls behind within a
// few pieces and is stopped.
#pragma once

#include <cstdint>

namespace proto::client {

// The speed a TCP link is counted at: 9600 baud, the slowest serial line,
// which a terminal behind a serial device server may be reached through.
constexpr uint32_t kTcpFloorBitsPerSecond = 9600;

// Covers the terminal's turnaround between a request and its reply.
constexpr unsigned kReadBoundMargin = 2;

// When the read of its first `packageBytes` bytes (0: the largest package)
// is due, in milliseconds from its start, read in pieces of `blockSize`
// bytes over a link of `bitsPerSecond` (0: TCP), with per-request time-out
// `timeoutMs`. For the whole package, the longest a read of it may take.
unsigned readBoundMs(unsigned timeoutMs, uint32_t packageBytes, uint32_t blockSize,
                     uint32_t bitsPerSecond);

}  // namespace proto::client
