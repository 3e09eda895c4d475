// The time a run has left: none at first, then the rate's answer counted
// down, a burst of the rate followed gradually instead of at once.
#include <gtest/gtest.h>

#include "time_left.h"

namespace {

TEST(TimeLeft, CountsDownAndFollowsTheRateGradually) {
    tavctl::TimeLeft left;
    EXPECT_LT(left.update(1.0, 100, 1000), 0) << "too early to say";
    // 10 s for 100 of 1000 bytes: 90 s by the rate.
    EXPECT_DOUBLE_EQ(left.update(10.0, 100, 1000), 90.0);
    // A quarter second later a fast terminal ended: the rate now says 17 s.
    const double afterBurst = left.update(10.25, 370, 1000);
    EXPECT_GT(afterBurst, 80.0) << "not dragged along by one burst";
    EXPECT_LT(afterBurst, 89.75) << "moved towards the rate";
    // Steady at the rate's answer, it counts down second by second.
    tavctl::TimeLeft steady;
    steady.update(10.0, 500, 1000);
    EXPECT_NEAR(steady.update(11.0, 550, 1000), 9.0, 0.01);
    EXPECT_LT(steady.update(12.0, 1000, 1000), 0) << "nothing left to estimate";
}

}  // namespace
