// Where the minimised dialog draws its icon: an odd spare pixel goes to the
// left (top) margin; an icon larger than the client area sits off its edge.
#include <gtest/gtest.h>

#include <string>

#include "icon_position.h"

namespace {

struct OffsetCase {
    int outer;
    int inner;
    int offset;
};

class IconOffsetTest : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(IconOffsetTest, CentresWithTheOddPixelFirst) {
    EXPECT_EQ(CentredIconOffset(GetParam().outer, GetParam().inner), GetParam().offset);
}

INSTANTIATE_TEST_SUITE_P(Differences, IconOffsetTest,
                         ::testing::Values(OffsetCase{32, 32, 0}, OffsetCase{33, 32, 1},
                                           OffsetCase{34, 32, 1}, OffsetCase{35, 32, 2},
                                           OffsetCase{160, 32, 64}, OffsetCase{161, 32, 65},
                                           OffsetCase{31, 32, 0}, OffsetCase{30, 32, 0},
                                           OffsetCase{29, 32, -1}, OffsetCase{0, 32, -15}),
                         [](const auto& info) {
                             return "Outer" + std::to_string(info.param.outer) + "Inner" +
                                    std::to_string(info.param.inner);
                         });

}  // namespace
