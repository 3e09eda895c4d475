// When a package read is due through so many bytes: the per-request
// time-out plus twice the line time of every piece's request and reply (48
// bytes a piece besides its data), at the line's baud rate or, over TCP, at
// the floor of 9600 bit/s.
#include <gtest/gtest.h>

#include "read_bound.h"

namespace {

TEST(ReadBound, IsTheTimeOutPlusTwiceTheLineTimeOfThePieces) {
    struct Case {
        const char* name;
        unsigned timeoutMs;
        uint32_t packageBytes;
        uint32_t blockSize;
        uint32_t bitsPerSecond;
        unsigned expectedMs;
    };
    const Case cases[] = {
        // 385 pieces, 411708 bytes on the wire: 14.4 min at the floor.
        {"largest, not known yet, TCP", 3000, 0, 1024, 0, 3000 + 2 * 428863},
        {"largest, announced, TCP", 3000, 393228, 1024, 0, 3000 + 2 * 428863},
        {"largest at 115200 baud", 3000, 393228, 1024, 115200, 3000 + 2 * 35739},
        {"empty package at 9600 baud", 400, 18, 1024, 9600, 400 + 2 * 69},
        // 24 pieces of 1024, or 1502 of 16: small pieces cost their frames.
        {"24018 bytes, TCP", 400, 24018, 1024, 0, 400 + 2 * 26219},
        {"24018 bytes in 16-byte pieces, TCP", 400, 24018, 16, 0, 400 + 2 * 100119},
        {"one piece of 1024, TCP", 3000, 1024, 1024, 0, 3000 + 2 * 1117},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            proto::client::readBoundMs(c.timeoutMs, c.packageBytes, c.blockSize, c.bitsPerSecond),
            c.expectedMs)
            << c.name;
    }
}

}  // namespace
