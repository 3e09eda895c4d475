/*
 * Works out block sizes and in-flight limits from line speed, time-out and the terminal's stated
 * window, using plain arithmetic with no state. The block size is chosen first, before the
 * terminal has answered, and is then passed to the planning step as its starting point. The
 * resulting plan sets where WindowSender starts and the bounds it keeps.
 */
#include "send_plan.h"

#include <algorithm>

#include "link.h"

namespace proto::client {
namespace {

// Bytes the line carries in `ms` milliseconds; 0 when the speed is not known.
uint64_t lineBytesIn(unsigned ms, uint32_t bitsPerSecond) {
    // At 19200 baud and 10 bit times a byte, 250 ms gives 1920 * 250 / 1000 = 480 bytes.
    return static_cast<uint64_t>(bitsPerSecond) / kBitTimesPerByte * ms / 1000;
}

uint32_t clampBlock(uint64_t bytes) {
    return static_cast<uint32_t>(std::clamp<uint64_t>(bytes, kMinBlockSize, kMaxBlockSize));
}

// The largest block whose frame crosses the line in an eighth of the time-out.
uint32_t lineBlockCap(unsigned timeoutMs, uint32_t bitsPerSecond) {
    if (bitsPerSecond == 0) return kMaxBlockSize;
    const uint64_t frame = lineBytesIn(timeoutMs / 8, bitsPerSecond);
    // The test keeps the unsigned subtraction from wrapping; a line too slow for the overhead gets
    // kMinBlockSize, even if that frame takes longer than an eighth.
    return clampBlock(frame > kDataFrameOverhead ? frame - kDataFrameOverhead : 0);
}

}  // namespace

uint32_t firstBlockSize(uint32_t requested, unsigned timeoutMs, uint32_t bitsPerSecond) {
    if (requested != kAutoBlockSize) return clampBlock(requested);
    return std::min(kDefaultBlockSize, lineBlockCap(timeoutMs, bitsPerSecond));
}

SendPlan planSending(uint32_t firstBlock, bool automatic, const ReceiveWindow* stated,
                     unsigned timeoutMs, uint32_t bitsPerSecond) {
    SendPlan plan;
    plan.firstBlock = firstBlock;
    plan.largestBlock = firstBlock;
    plan.startBlock = firstBlock;
    plan.mostFrames = kLegacyWindowFrames;
    plan.mostBytes = kLegacyWindowFrames * firstBlock;
    if (stated) {
        // The terminal's bytes bound even a block the caller chose.
        plan.adaptive = true;
        plan.firstBlock = std::min(firstBlock, stated->bytes);
        plan.startBlock = plan.firstBlock;
        plan.largestBlock = automatic
                                ? std::min(lineBlockCap(timeoutMs, bitsPerSecond), stated->bytes)
                                : plan.firstBlock;
        plan.largestBlock = std::max(plan.largestBlock, plan.firstBlock);
        // firstBlock stays small, because noteLoss halves blocks down to it.
        if (automatic && bitsPerSecond == 0) plan.startBlock = plan.largestBlock;
        plan.mostFrames = stated->frames;
        plan.mostBytes = stated->bytes;
    }
    if (bitsPerSecond != 0) {
        // With 9600 baud, 4000 ms and a chosen block of 1024, a quarter carries 960 bytes, so two
        // blocks, 2048, become the cap.
        const uint64_t lineCap =
            std::max<uint64_t>(lineBytesIn(timeoutMs / 4, bitsPerSecond), 2ull * plan.largestBlock);
        plan.mostBytes = static_cast<uint32_t>(std::min<uint64_t>(plan.mostBytes, lineCap));
    }
    plan.mostBytes = std::max(plan.mostBytes, plan.largestBlock);
    // Without a stated window, WindowSender never changes its window, so it must start at the full
    // limit.
    const bool growing = plan.adaptive && bitsPerSecond != 0;
    plan.startBytes =
        growing ? std::min(plan.mostBytes, kLegacyWindowFrames * plan.startBlock) : plan.mostBytes;
    return plan;
}

}  // namespace proto::client
