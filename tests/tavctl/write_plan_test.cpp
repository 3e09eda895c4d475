// What a write's percents mean in bytes over the line: its percents count
// the parts the terminal holds as written from the start, so only the share
// past them went, and of a compressed stream in proportion.
#include <gtest/gtest.h>

#include "write_plan.h"

namespace {

TEST(WritePlan, APercentIsTheLineBytesOfTheStreamPastWhatIsHeld) {
    tavctl::WritePlan half;
    half.packageBytes = 1000;
    half.heldBytes = 600;
    half.streamBytes = 400;
    half.lineBytes = 400;
    tavctl::WritePlan deflated = half;
    deflated.lineBytes = 100;
    tavctl::WritePlan held = half;
    held.heldBytes = 1000;
    held.streamBytes = held.lineBytes = 0;
    const struct {
        const char* name;
        const tavctl::WritePlan* plan;
        int percent;
        uint64_t bytes;
    } cases[] = {
        {"no plan: the package's share", nullptr, 40, 400},
        {"the held part's percents sent nothing", &half, 60, 0},
        {"half the stream", &half, 80, 200},
        {"all of it", &half, 100, 400},
        {"a percent past 100", &half, 130, 400},
        {"compressed, in proportion", &deflated, 80, 50},
        {"everything held", &held, 100, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tavctl::lineBytesAt(c.plan, 1000, c.percent), c.bytes) << c.name;
    }
}

TEST(WritePlan, SaysItsBytesAndSlots) {
    tavctl::WritePlan plan;
    plan.differing = {1, 4};
    plan.lineBytes = 12345;
    EXPECT_EQ(tavctl::differingText(plan), "FP Error, Card Error");
    EXPECT_EQ(tavctl::sendText(plan, 1.06), "a write sends 12.3 kB, about 1.1 s on its line");
    EXPECT_EQ(tavctl::byteText(999), "999 bytes");
    EXPECT_EQ(tavctl::byteText(1), "1 byte");
    EXPECT_EQ(tavctl::differingText(tavctl::WritePlan()), "no prompt");
}

}  // namespace
