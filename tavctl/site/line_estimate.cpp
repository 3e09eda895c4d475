/*
 * Estimates how long a terminal's backup, write and read-back take from the measured round trip
 * and the line's bit rate. estimateLine works out the seconds and whether reads would miss their
 * required pace; lineEstimateText puts both into words.
 */
#include "line_estimate.h"

#include <algorithm>
#include <cstdio>

#include "read_bound.h"
#include "send_plan.h"

namespace tavctl {
namespace {

// A piece's request and reply besides its data, as the read's bound counts them.
constexpr double kPieceOverheadBytes = 48;
constexpr double kBitTimesPerByte = 10;
// The write's round trips besides its data: begin, end of data, write-end,
// and the acknowledgements the window waits on at its end.
constexpr double kWriteRoundTrips = 4;

// At 9600 bits per second, 960 bytes take 960 * 10 / 9600 = 1 second. A rate of 0 adds no line
// time, which leaves the round trips alone to count.
double lineSeconds(double bytes, uint32_t bitsPerSecond) {
    return bitsPerSecond == 0 ? 0.0 : bytes * kBitTimesPerByte / bitsPerSecond;
}

// Rounds up, so one byte over a block makes two pieces; zero bytes still count as one.
double pieces(uint64_t bytes) {
    return std::max<double>(1.0, static_cast<double>((bytes + proto::kDefaultBlockSize - 1) /
                                                     proto::kDefaultBlockSize));
}

}  // namespace

LineEstimate estimateLine(double roundTripSeconds, uint32_t bitsPerSecond, uint64_t heldBytes,
                          uint64_t packageBytes) {
    const double piece = proto::kDefaultBlockSize + kPieceOverheadBytes;
    // Reads pay a round trip for each piece, while the write below pays a fixed few in all.
    const double perPiece = roundTripSeconds + lineSeconds(piece, bitsPerSecond);
    const uint32_t paceRate = bitsPerSecond == 0 ? proto::kTcpFloorBitsPerSecond : bitsPerSecond;
    LineEstimate estimate;
    estimate.backupSeconds = pieces(heldBytes) * perPiece;
    estimate.verifySeconds = pieces(packageBytes) * perPiece;
    estimate.writeSeconds =
        kWriteRoundTrips * roundTripSeconds +
        lineSeconds(static_cast<double>(packageBytes) + pieces(packageBytes) * kPieceOverheadBytes,
                    bitsPerSecond);
    estimate.readsFallBehind = perPiece > proto::kReadBoundMargin * lineSeconds(piece, paceRate);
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
    // Appended to the string, so the warning is not bound by the buffer's size.
    if (estimate.readsFallBehind) {
        line +=
            "; WARNING: its reads come slower than the pace a read must keep, so a backup "
            "or read-back of it would be stopped";
    }
    return line;
}

}  // namespace tavctl
