// What a broken write received is handed to the next write of the same
// stream once, within the stated time, and to nothing else.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "kept_write.h"

namespace {

using termsim::KeptWrite;
using namespace std::chrono_literals;

const std::vector<uint8_t> kKey = {1, 2, 3};
const std::vector<uint8_t> kReceived = {9, 8, 7, 6};

TEST(KeptWrite, HandsTheBytesToTheSameStreamOnceWithinTheStatedTime) {
    struct Case {
        const char* name;
        std::chrono::seconds keepFor;
        std::vector<uint8_t> key;
        std::chrono::seconds later;
        bool handed;
    };
    const Case cases[] = {
        {"the same stream at once", 600s, kKey, 0s, true},
        {"the same stream at the stated time", 600s, kKey, 600s, true},
        {"the same stream after it", 600s, kKey, 601s, false},
        {"another stream", 600s, {1, 2, 4}, 0s, false},
        {"a terminal that keeps nothing", 0s, kKey, 0s, false},
    };
    const KeptWrite::Clock::time_point broken{};
    for (const Case& c : cases) {
        KeptWrite kept(c.keepFor);
        kept.keep(kKey, kReceived, broken);
        EXPECT_EQ(kept.take(c.key, broken + c.later), c.handed ? kReceived : std::vector<uint8_t>())
            << c.name;
        // Whatever the answer, nothing is left for a second write.
        EXPECT_TRUE(kept.take(kKey, broken).empty()) << c.name;
    }
}

TEST(KeptWrite, OnlyTheWriteBrokenLastIsKept) {
    KeptWrite kept(600s);
    const KeptWrite::Clock::time_point broken{};
    kept.keep(kKey, kReceived, broken);
    kept.keep({5}, {1}, broken + 1s);
    EXPECT_TRUE(kept.take(kKey, broken + 2s).empty());
}

}  // namespace
