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

}  // namespace
