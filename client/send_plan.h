// How a write's data phase may use the link: the size of its blocks and how
// much it may keep in flight, from what the caller asked for, what the
// terminal stated in its answer to the begin, the caller's time-out and,
// where the link has one, the line's speed.
#pragma once

#include <cstdint>

#include "frame.h"
#include "messages.h"

namespace proto::client {

// A block size of 0 lets the session choose: blocks start at
// kDefaultBlockSize and, with a terminal that stated its window, grow on a
// clean line. Any other size is kept as asked (clamped to the frame limits).
constexpr uint32_t kAutoBlockSize = 0;
constexpr uint32_t kDefaultBlockSize = 1024;
// Bytes a data frame adds to its block: header, offset and checksum.
constexpr uint32_t kDataFrameOverhead = kHeaderSize + 4 + kCrcSize;

struct SendPlan {
    uint32_t firstBlock = kDefaultBlockSize;    // what the begin announces
    uint32_t startBlock = kDefaultBlockSize;    // the size the data start with
    uint32_t largestBlock = kDefaultBlockSize;  // blocks grow up to this
    uint32_t mostFrames = kLegacyWindowFrames;  // frames in flight at most
    uint32_t mostBytes = 0;                     // bytes in flight at most
    bool adaptive = false;    // window and blocks follow the line (a stated window)
    uint32_t startBytes = 0;  // bytes the window starts with
};

// The block size a write announces in its begin. An automatic size is
// capped so that one frame takes at most an eighth of the time-out on the line.
uint32_t firstBlockSize(uint32_t requested, unsigned timeoutMs, uint32_t bitsPerSecond);

// The plan once the terminal has answered the begin; `stated` is null when
// the terminal stated no window. On a link of no known speed (TCP) blocks
// the session chooses start at the largest and the window at the stated
// one: TCP never damages a frame and paces itself, so there is nothing to
// find out by starting small, and each round trip spent growing would add
// to the write. On a serial line the window starts at eight blocks. On a line of known speed the
// bytes in flight take at most a quarter of the time-out to cross it (but always two of the largest
// blocks), so that answers queued behind them still come within the time-out.
SendPlan planSending(uint32_t firstBlock, bool automatic, const ReceiveWindow* stated,
                     unsigned timeoutMs, uint32_t bitsPerSecond);

}  // namespace proto::client
