#include "line_estimate.h"

#include <algorithm>
#include <cstdio>

#include "read_bound.h"
#include "send_plan.h"

namespace tavctl {
namespace {

// The write's round trips besides its data: begin, end of data, write-end,
// and the acknowledgements the window waits on at its end.
constexpr double kWriteRoundTrips = 4;

// The time on a line of `bitsPerSecond` (0: the TCP floor) of the frames that
// carry `bytes` in pieces, as the read's pace counts it (read_bound.h).
double framesSeconds(uint64_t bytes, uint32_t bitsPerSecond) {
    const uint32_t counted = static_cast<uint32_t>(std::clamp<uint64_t>(bytes, 1, UINT32_MAX));
    return proto::client::readBoundMs(0, counted, proto::client::kDefaultBlockSize, bitsPerSecond) /
           (1000.0 * proto::client::kReadBoundMargin);
}

// The same on the terminal's own line: nothing over TCP, whose speed only
// the round trip tells.
double lineSeconds(uint64_t bytes, uint32_t bitsPerSecond) {
    return bitsPerSecond == 0 ? 0.0 : framesSeconds(bytes, bitsPerSecond);
}

double pieces(uint64_t bytes) {
    return std::max<double>(1.0,
                            static_cast<double>((bytes + proto::client::kDefaultBlockSize - 1) /
                                                proto::client::kDefaultBlockSize));
}

}  // namespace

LineEstimate estimateLine(double roundTripSeconds, uint32_t bitsPerSecond, uint64_t heldBytes,
                          uint64_t packageBytes) {
    const double perPiece =
        roundTripSeconds + lineSeconds(proto::client::kDefaultBlockSize, bitsPerSecond);
    LineEstimate estimate;
    estimate.backupSeconds = pieces(heldBytes) * perPiece;
    estimate.verifySeconds = pieces(packageBytes) * perPiece;
    estimate.writeSeconds =
        kWriteRoundTrips * roundTripSeconds + lineSeconds(packageBytes, bitsPerSecond);
    // A piece later than the pace's share of it falls behind.
    estimate.readsFallBehind =
        perPiece > proto::client::kReadBoundMargin *
                       framesSeconds(proto::client::kDefaultBlockSize, bitsPerSecond);
    return estimate;
}

std::string lineEstimateText(double roundTripSeconds, const LineEstimate& estimate) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "round trip %.0f ms: backup about %.1f s, write about %.1f s, read-back about "
                  "%.1f s",
                  roundTripSeconds * 1000, estimate.backupSeconds, estimate.writeSeconds,
                  estimate.verifySeconds);
    std::string line = text;
    if (estimate.readsFallBehind) {
        line +=
            "; WARNING: its reads come slower than the pace a read must keep, so a backup "
            "or read-back of it would be stopped";
    }
    return line;
}

}  // namespace tavctl
