// The last steps to 8-bit samples: full scale clips instead of wrapping,
// values already on the 8-bit grid pass exactly, others are dithered without
// a bias; the fade at a cut.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "prompt_finish.h"

namespace {

TEST(PromptFinish, GridValuesAndExtremesMapExactlyWithoutWrapping) {
    const struct {
        float value;
        uint8_t byte;
    } cases[] = {{0.0f, 128}, {-1.0f, 0}, {127.0f / 128, 255}, {1.0f, 255},
                 {1.5f, 255}, {-1.5f, 0}, {-100.0f, 0},        {0.5f, 192}};
    std::vector<float> signal;
    for (const auto& c : cases) signal.push_back(c.value);
    const std::vector<uint8_t> bytes = audio::toUnsigned8(signal);
    ASSERT_EQ(bytes.size(), signal.size());
    for (size_t i = 0; i < signal.size(); ++i) {
        EXPECT_EQ(bytes[i], std::size(cases) > i ? cases[i].byte : 0) << signal[i];
    }
}

TEST(PromptFinish, DitherIsUnbiasedAndAtMostOneStep) {
    // A third of a step: plain rounding would give 128 throughout.
    const std::vector<float> signal(20000, 1.0f / 384);
    const std::vector<uint8_t> bytes = audio::toUnsigned8(signal, 7);
    double sum = 0.0;
    for (uint8_t byte : bytes) {
        EXPECT_GE(byte, 127);
        EXPECT_LE(byte, 130);
        sum += byte - 128.0;
    }
    EXPECT_NEAR(sum / bytes.size(), 1.0 / 3, 0.02);
    EXPECT_EQ(audio::toUnsigned8(signal, 7), bytes);  // the same seed, the same bytes
}

TEST(PromptFinish, FadeOutEndsInSilenceAndLeavesTheRest) {
    std::vector<float> signal(1000, 0.8f);
    audio::fadeOut(signal, 400);
    EXPECT_EQ(signal[599], 0.8f);
    EXPECT_LT(signal[600], 0.8f);
    EXPECT_GT(signal[600], 0.79f);
    EXPECT_EQ(signal[999], 0.0f);
    for (size_t i = 601; i < 1000; ++i) EXPECT_LT(signal[i], signal[i - 1]) << i;
    std::vector<float> shorter(10, 1.0f);
    audio::fadeOut(shorter, 400);  // a fade longer than the signal fades all of it
    EXPECT_EQ(shorter.back(), 0.0f);
}

}  // namespace
