// The size rule and the size text of a slot, on the host.
#include <gtest/gtest.h>

#include <string>

#include "wave_size.h"

namespace {

struct SizeCase {
    unsigned long size;
    bool accepted;
    const char* text;  // for accepted sizes
};

TEST(WaveSize, AcceptsOneByteToTheFileAreaAndShowsKilobytes) {
    // Both limits are met from either side. Kilobytes are size / 1024 to two places: 5 gives
    // 0.0049, shown as 0.00, 6 gives 0.0059, shown as 0.01, and 128 gives exactly 0.125, which
    // goes up to 0.13. 786431 is accepted though it shows the same text as the limit.
    const SizeCase cases[] = {
        {0, false, ""},       {1, true, "0.00"},         {5, true, "0.00"},
        {6, true, "0.01"},    {128, true, "0.13"},       {1024, true, "1.00"},
        {1536, true, "1.50"}, {786431, true, "768.00"},  {786432, true, "768.00"},
        {786433, false, ""},  {0xFFFFFFFFul, false, ""},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(c.accepted, IsAcceptedWaveSize(c.size));
        if (!c.accepted) continue;
        char text[kWaveSizeTextSize];
        FormatWaveSize(c.size, text);
        EXPECT_EQ(std::string(c.text), text);
    }
}

TEST(WaveSize, ALengthFromFourGibiBytesLessOneOnFailsWhateverItsLowBits) {
    // 0xFFFFFFFE is the largest length passed on unchanged. Anything above it, and a negative
    // length, becomes 0, which the size rule refuses like an empty file.
    const struct {
        long long length;
        unsigned long size;
    } cases[] = {
        {-1, 0},
        {0, 0},
        {1, 1},
        {786432, 786432},
        {0xFFFFFFFEll, 0xFFFFFFFEul},
        {0xFFFFFFFFll, 0},  // the failure value itself
        {0x100000000ll, 0},
        {0x100000064ll, 0},  // 4 GiB and 100 bytes: low bits 100
        {0x7FFFFFFFFFFFFFFFll, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(c.size, WaveSizeOfLength(c.length));
    }
}

}  // namespace
