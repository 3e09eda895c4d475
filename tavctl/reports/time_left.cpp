#include "time_left.h"

#include <algorithm>
#include <cmath>

namespace tavctl {
namespace {

// No estimate before this much of the run has passed.
constexpr double kFirstEstimateSeconds = 2;
// How slowly the estimate follows the rate, at most: a jump in the rate
// shows about two thirds after this long.
constexpr double kLongestFollowSeconds = 10;

}  // namespace

double TimeLeft::update(double elapsedSeconds, uint64_t moved, uint64_t total) {
    if (elapsedSeconds < kFirstEstimateSeconds || moved == 0 || moved >= total) {
        estimate_ = -1;
        return estimate_;
    }
    const double byRate =
        elapsedSeconds * static_cast<double>(total - moved) / static_cast<double>(moved);
    const double passed = std::max(0.0, elapsedSeconds - at_);
    at_ = elapsedSeconds;
    if (estimate_ < 0) {
        estimate_ = byRate;
        return estimate_;
    }
    const double countedDown = std::max(0.0, estimate_ - passed);
    const double follow = std::min(kLongestFollowSeconds, elapsedSeconds / 3);
    const double weight = 1 - std::exp(-passed / follow);
    estimate_ = countedDown + weight * (byRate - countedDown);
    return estimate_;
}

}  // namespace tavctl
