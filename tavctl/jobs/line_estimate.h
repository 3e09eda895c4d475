// What the dry run says of a terminal's line: about how long its backup,
// its write and its read-back will take, from the round trip it measured
// and the line's speed where the line states one (a serial line), and
// whether a read of it would fall behind the pace a read must keep
// (read_bound.h), so that a slow site is known before the rollout.
#pragma once

#include <cstdint>
#include <string>

namespace tavctl {

struct LineEstimate {
    double backupSeconds = 0;
    double writeSeconds = 0;
    double verifySeconds = 0;
    bool readsFallBehind = false;  // its pieces come slower than the pace allows
};

// For a terminal answering a small request in `roundTripSeconds` over a line
// of `bitsPerSecond` (0: TCP, whose speed only the round trip tells), that
// holds `heldBytes` and is to get `packageBytes`.
LineEstimate estimateLine(double roundTripSeconds, uint32_t bitsPerSecond, uint64_t heldBytes,
                          uint64_t packageBytes);

// "round trip 12 ms: backup about 0.1 s, write about 0.4 s, read-back about
// 0.3 s", with a warning when reads would fall behind.
std::string lineEstimateText(double roundTripSeconds, const LineEstimate& estimate);

}  // namespace tavctl
