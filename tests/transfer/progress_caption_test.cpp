// The bar position and caption of a progress report, on the host.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "progress_caption.h"

namespace {

// Percent is (position - lower) * 100 / (upper - lower): 60 in 50..70 is 10 of 20, so 50%.
// Division goes toward zero, making -1 of 3 "-33%", and the cap applies at the top only. The range
// from INT_MIN to INT_MAX does not fit an int, so the differences need wider arithmetic.
TEST(ProgressCaption, PercentOfTheRangeTruncatedAndCappedAt100) {
    const struct {
        int position, lower, upper;
        const char* caption;
    } cases[] = {
        {37, 0, 100, "37%"},     {0, 0, 100, "0%"},
        {150, 0, 100, "100%"},   {-5, 0, 100, "-5%"},
        {1, 0, 3, "33%"},        {-1, 0, 3, "-33%"},
        {60, 50, 70, "50%"},     {INT_MAX, INT_MIN, INT_MAX, "100%"},
        {-200, 0, 100, "-200%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        char text[transfer::kCaptionSize] = "unchanged";
        ASSERT_TRUE(transfer::progressCaption(c.position, c.lower, c.upper, text));
        EXPECT_EQ(std::string(c.caption), text);
    }
}

TEST(ProgressCaption, EmptyOrInvertedRangeLeavesTheCaption) {
    // Against the lower bound of 100 these give an empty range, one inverted by a single step and
    // one whose difference overflows an int.
    for (int upper : {100, 99, INT_MIN}) {
        char text[transfer::kCaptionSize] = "unchanged";
        EXPECT_FALSE(transfer::progressCaption(50, 100, upper, text));
        EXPECT_EQ(std::string("unchanged"), text);
    }
}

// The sum wraps in 32 bits: 1 over a base of INT_MAX becomes INT_MIN.
TEST(ProgressCaption, PositionIsTheProgressOverTheBaseAndWraps) {
    EXPECT_EQ(37, transfer::progressPosition(37, 0));
    EXPECT_EQ(47, transfer::progressPosition(37, 10));
    EXPECT_EQ(-1, transfer::progressPosition(0xFFFFFFFFu, 0));
    EXPECT_EQ(INT_MIN, transfer::progressPosition(1, INT_MAX));
}

}  // namespace
