// What the dry run foresees of a line: the backup and read-back a round trip
// a piece (and on a serial line its frames' time too), the write its data
// and a few round trips; a warning only where reads come slower than the
// pace allows.
#include <gtest/gtest.h>

#include "line_estimate.h"

namespace {

TEST(LineEstimate, ForeseesEachStepAndWarnsOnlyWhereReadsFallBehind) {
    constexpr uint64_t kLargest = 393228;  // 385 pieces of 1024 bytes
    const struct {
        const char* name;
        double roundTrip;
        uint32_t bitsPerSecond;
        double backup, write;
        bool behind;
    } cases[] = {
        {"a LAN", 0.001, 0, 0.385, 0.004, false},
        {"150 ms each way", 0.3, 0, 115.5, 1.2, false},
        // 1072 bytes a piece take 1.117 s at 9600 baud, 0.1 s to turn around.
        {"9600 baud", 0.1, 9600, 385 * 1.2167, 0.4 + 411708 * 10.0 / 9600, false},
        {"a piece just inside a 3 s time-out", 2.9, 0, 385 * 2.9, 11.6, true},
    };
    for (const auto& c : cases) {
        const tavctl::LineEstimate estimate =
            tavctl::estimateLine(c.roundTrip, c.bitsPerSecond, kLargest, kLargest);
        EXPECT_NEAR(estimate.backupSeconds, c.backup, c.backup * 0.01) << c.name;
        EXPECT_NEAR(estimate.verifySeconds, c.backup, c.backup * 0.01) << c.name;
        EXPECT_NEAR(estimate.writeSeconds, c.write, c.write * 0.01) << c.name;
        EXPECT_EQ(estimate.readsFallBehind, c.behind) << c.name;
        const std::string text = tavctl::lineEstimateText(c.roundTrip, estimate);
        EXPECT_EQ(text.find("WARNING") != std::string::npos, c.behind) << text;
    }
}

}  // namespace
