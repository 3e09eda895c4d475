// The receive window's place in the begin reply, and the plan a write takes
// from the caller's block size, the terminal's window, the time-out and the
// line's speed.
#include <gtest/gtest.h>

#include "messages.h"
#include "send_plan.h"

namespace {

using proto::ReceiveWindow;
using proto::WindowValue;
using proto::client::SendPlan;

TEST(ReceiveWindowValue, RoundTripsAndTellsNothingStatedFromMalformed) {
    struct Case {
        uint32_t value;
        WindowValue expected;
        uint32_t frames;
        uint32_t bytes;
    };
    const Case cases[] = {
        {0, WindowValue::NotStated, 0, 0},  // what every older terminal sends
        {0x00010001u, WindowValue::Stated, 1, 1024},
        {0x02000080u, WindowValue::Stated, 128, 512 * 1024},
        {0xFFFFFFFFu, WindowValue::Stated, 0xFFFF, 0xFFFFu * 1024},
        {0x00000008u, WindowValue::Malformed, 0, 0},  // frames without bytes
        {0x00040000u, WindowValue::Malformed, 0, 0},  // bytes without frames
    };
    for (const Case& c : cases) {
        ReceiveWindow window;
        EXPECT_EQ(proto::decodeWindow(c.value, window), c.expected) << std::hex << c.value;
        if (c.expected != WindowValue::Stated) continue;
        EXPECT_EQ(window.frames, c.frames) << std::hex << c.value;
        EXPECT_EQ(window.bytes, c.bytes) << std::hex << c.value;
        EXPECT_EQ(proto::encodeWindow(window), c.value);
    }
}

TEST(FirstBlockSize, AnAutomaticBlockFitsAnEighthOfTheTimeOutOnASlowLine) {
    struct Case {
        uint32_t requested;
        unsigned timeoutMs;
        uint32_t bitsPerSecond;
        uint32_t expected;
    };
    const Case cases[] = {
        {proto::client::kAutoBlockSize, 3000, 0, 1024},       // TCP: no speed to go by
        {proto::client::kAutoBlockSize, 3000, 115200, 1024},  // fast enough for the default
        {proto::client::kAutoBlockSize, 3000, 9600, 343},     // 360 bytes in 375 ms, less framing
        {proto::client::kAutoBlockSize, 100, 1200, 16},       // never below the smallest block
        {512, 3000, 9600, 512},                               // the caller's size is kept
        {5000, 3000, 0, 4096},                                // clamped to the frame limits
        {1, 3000, 0, 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(proto::client::firstBlockSize(c.requested, c.timeoutMs, c.bitsPerSecond),
                  c.expected)
            << c.requested << " " << c.timeoutMs << " ms " << c.bitsPerSecond << " bps";
    }
}

TEST(SendPlan, FollowsTheTerminalsWindowAndTheLinesShareOfTheTimeOut) {
    const ReceiveWindow small{2, 4096};
    const ReceiveWindow large{128, 512 * 1024};
    const ReceiveWindow tiny{64, 1024};
    struct Case {
        const char* name;
        uint32_t firstBlock;
        bool automatic;
        const ReceiveWindow* stated;
        unsigned timeoutMs;
        uint32_t bitsPerSecond;
        SendPlan expected;
    };
    const Case cases[] = {
        // An older terminal: today's 8 fixed blocks. Expected: first, start
        // and largest block, frames, bytes, adaptive, the window's first bytes
        // (over TCP the whole stated window, on a line eight blocks).
        {"old terminal, TCP",
         1024,
         true,
         nullptr,
         3000,
         0,
         {1024, 1024, 1024, 8, 8192, false, 8192}},
        {"old terminal, 512", 512, false, nullptr, 3000, 0, {512, 512, 512, 8, 4096, false, 4096}},
        // A slow line holds the bytes in flight to a quarter of the time-out.
        {"old terminal, 9600", 343, true, nullptr, 3000, 9600, {343, 343, 343, 8, 720, false, 720}},
        {"large window, TCP",
         1024,
         true,
         &large,
         3000,
         0,
         {1024, 4096, 4096, 128, 524288, true, 524288}},
        {"large window, 512",
         512,
         false,
         &large,
         3000,
         0,
         {512, 512, 512, 128, 524288, true, 524288}},
        {"large window, 115200",
         1024,
         true,
         &large,
         3000,
         115200,
         {1024, 1024, 4096, 128, 8640, true, 8192}},
        {"large window, 9600", 343, true, &large, 3000, 9600, {343, 343, 343, 128, 720, true, 720}},
        {"small window", 1024, true, &small, 3000, 0, {1024, 4096, 4096, 2, 4096, true, 4096}},
        // The terminal's bytes bound every block, even one the caller chose.
        {"one KiB window", 4096, false, &tiny, 3000, 0, {1024, 1024, 1024, 64, 1024, true, 1024}},
    };
    for (const Case& c : cases) {
        const SendPlan plan = proto::client::planSending(c.firstBlock, c.automatic, c.stated,
                                                         c.timeoutMs, c.bitsPerSecond);
        EXPECT_EQ(plan.firstBlock, c.expected.firstBlock) << c.name;
        EXPECT_EQ(plan.startBlock, c.expected.startBlock) << c.name;
        EXPECT_EQ(plan.largestBlock, c.expected.largestBlock) << c.name;
        EXPECT_EQ(plan.mostFrames, c.expected.mostFrames) << c.name;
        EXPECT_EQ(plan.mostBytes, c.expected.mostBytes) << c.name;
        EXPECT_EQ(plan.adaptive, c.expected.adaptive) << c.name;
        EXPECT_EQ(plan.startBytes, c.expected.startBytes) << c.name;
    }
}

}  // namespace
