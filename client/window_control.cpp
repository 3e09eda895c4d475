// The sender's rules for its window and block size, with a terminal that
// stated its window (plan_.adaptive); otherwise both stay as planned.
//
// Window: it starts where the plan says (the terminal's whole window over
// TCP, kLegacyWindowFrames blocks on a serial line) and grows by three
// blocks for each block acknowledged (fourfold a round trip) while the round
// trip stays close to the shortest measured, that is while the data in flight do not queue up
// anywhere; it shrinks by a block when more than four blocks' worth queue,
// and halves after a loss. It never goes past what the plan allows (the
// terminal's window, and the line's share of the time-out).
//
// Blocks: they double after a clean run of 32 blocks' worth (twice as long
// after each loss, up to 16 times) up to the plan's largest, and halve after
// a loss, never below the first size.
#include <algorithm>

#include "window_sender.h"

namespace proto::client {
namespace {

constexpr uint32_t kCleanBlocksToGrow = 32;
// Bytes added to the window for each byte acknowledged while nothing queues:
// the window grows fourfold a round trip, so that a path of 100 ms carries
// the largest package within a few round trips.
constexpr uint32_t kGrowthPerBlock = 3;
constexpr unsigned kMostGrowthBackoff = 4;
constexpr double kLittleQueuedBlocks = 2;
constexpr double kMuchQueuedBlocks = 4;

}  // namespace

void WindowSender::noteRoundTrip(const Block& block) {
    const double ms =
        std::chrono::duration<double, std::milli>(Clock::now() - block.firstSentAt).count();
    roundTripMs_ = roundTripMs_ == 0 ? ms : 0.875 * roundTripMs_ + 0.125 * ms;
    if (!plan_.adaptive) return;
    if (shortestRoundTripMs_ == 0 || ms < shortestRoundTripMs_) shortestRoundTripMs_ = ms;
    // What the window holds beyond what the path itself carries is queued.
    const double queued = ms > 0 ? windowBytes_ * (1 - shortestRoundTripMs_ / ms) : 0;
    const uint32_t floor = std::min(plan_.mostBytes, 2 * blockSize_);
    if (queued < kLittleQueuedBlocks * blockSize_) {
        const uint64_t grown = windowBytes_ + uint64_t{kGrowthPerBlock} * block.length;
        windowBytes_ = static_cast<uint32_t>(std::min<uint64_t>(plan_.mostBytes, grown));
    } else if (queued > kMuchQueuedBlocks * blockSize_ && windowBytes_ > floor &&
               block.sentOrder > shrunkAfter_) {
        // One step a round trip: the blocks in flight all saw the same queue.
        shrunkAfter_ = sendCounter_;
        windowBytes_ = std::max(floor, windowBytes_ - std::min(windowBytes_, block.length));
    }
}

void WindowSender::noteCleanBytes(uint32_t bytes) {
    if (!plan_.adaptive || blockSize_ >= plan_.largestBlock) return;
    cleanBytes_ += bytes;
    const uint64_t needed = static_cast<uint64_t>(kCleanBlocksToGrow) * blockSize_
                            << std::min(lossesSeen_, kMostGrowthBackoff);
    if (cleanBytes_ < needed) return;
    blockSize_ = std::min(plan_.largestBlock, 2 * blockSize_);
    windowBytes_ = std::min(plan_.mostBytes, std::max(windowBytes_, 2 * blockSize_));
    cleanBytes_ = 0;
}

// Blocks sent before the reaction to a loss belong to that loss: a burst of
// damage costs one halving.
void WindowSender::noteLoss(const Block& block) {
    if (!plan_.adaptive || block.sentOrder <= recoveredAfter_) return;
    recoveredAfter_ = sendCounter_;
    ++lossesSeen_;
    cleanBytes_ = 0;
    blockSize_ = std::max(plan_.firstBlock, blockSize_ / 2);
    windowBytes_ = std::max(std::min(plan_.mostBytes, 2 * blockSize_), windowBytes_ / 2);
}

}  // namespace proto::client
