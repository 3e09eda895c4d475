/*
 * Callers ask allowance, move that many bytes and report them to consume, which pushes the moment
 * the line is free further ahead.
 */
#include "line_pacer.h"

#include <algorithm>

namespace termsim {

size_t LinePacer::allowance(Clock::time_point now, size_t wanted) const {
    if (baud_ <= 0) return wanted;
    if (now < freeAt_) return 0;
    return std::min(wanted, kBurst);
}

void LinePacer::consume(Clock::time_point now, size_t count) {
    if (baud_ <= 0 || count == 0) return;
    const auto byteTime = std::chrono::duration<double>(10.0 / static_cast<double>(baud_));
    // A busy line queues after freeAt_; an idle one gets at most kSlack of credit. At 9600 baud 64
    // bytes take 66.7 ms, so after a pause the line is free 64.7 ms from now.
    const Clock::time_point start = std::max(freeAt_, now - kSlack);
    freeAt_ = start + std::chrono::duration_cast<Clock::duration>(byteTime * count);
}

}  // namespace termsim
