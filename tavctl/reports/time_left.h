// How long a run has left, from the bytes it has moved. The rate so far
// swings with every burst (all jobs opening at once, a fast terminal ending
// early), so the estimate counts down as time passes and moves towards the
// rate's answer gradually: slowly once the run has gone on a while, quickly
// at its start, when the rate has seen little. None is given in the first
// seconds, when the rate says nothing yet.
#pragma once

#include <cstdint>

namespace tavctl {

class TimeLeft {
public:
    // The seconds left at `elapsedSeconds` into the run with `moved` of
    // `total` bytes moved; negative while there is no estimate (too early,
    // nothing moved yet, or all of it moved).
    double update(double elapsedSeconds, uint64_t moved, uint64_t total);

private:
    double estimate_ = -1;
    double at_ = 0;
};

}  // namespace tavctl
