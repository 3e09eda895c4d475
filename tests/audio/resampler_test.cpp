// The resampler (libsoxr, in both builds: these tests also run under Wine
// against the cross-built library) on tones: what lies in the pass band keeps
// its level, what lies above 4000 Hz is gone instead of folded back; tones
// in the band come out as those tones sampled at 8000 Hz, at every rate a
// recording is likely to have; and block-wise input gives the same output as
// one block.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "resampler.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<float> tones(const std::vector<double>& hertz, double amplitude, uint32_t rate,
                         size_t count) {
    std::vector<float> signal(count);
    for (size_t i = 0; i < count; ++i) {
        double value = 0.0;
        for (double hz : hertz) value += amplitude * std::sin(2.0 * kPi * hz * i / rate);
        signal[i] = static_cast<float>(value);
    }
    return signal;
}

std::vector<float> run(audio::Resampler& resampler, const std::vector<float>& input, size_t block) {
    std::vector<float> out;
    for (size_t at = 0; at < input.size(); at += block) {
        resampler.push(input.data() + at, std::min(block, input.size() - at), out);
    }
    resampler.finish(out);
    return out;
}

// RMS of `signal` away from its ends, where the filters see the edges.
double rmsInside(const std::vector<float>& signal) {
    const size_t margin = 200;
    double sum = 0.0;
    for (size_t i = margin; i + margin < signal.size(); ++i) sum += double(signal[i]) * signal[i];
    return std::sqrt(sum / double(signal.size() - 2 * margin));
}

double decibels(double ratio) { return 20.0 * std::log10(ratio); }

struct ToneCase {
    double hertz;
    double lowestDb;  // the tone's level at 8000 Hz against its input level
    double highestDb;
};

TEST(Resampler, PassBandKeepsItsLevelAndAliasesAreGone) {
    const std::vector<ToneCase> cases = {
        {100, -0.1, 0.1},  {1000, -0.1, 0.1},  {3000, -0.1, 0.1},  {4500, -400, -60},
        {6000, -400, -60}, {10000, -400, -60}, {15000, -400, -60}, {20000, -400, -60},
    };
    for (const uint32_t rate : {44100u, 48000u, 192000u}) {
        for (const ToneCase& c : cases) {
            if (c.hertz >= rate / 2.0) continue;
            const std::vector<float> input = tones({c.hertz}, 0.5, rate, rate);
            auto resampler = audio::makeResampler(rate, 8000);
            const std::vector<float> out = run(*resampler, input, 4096);
            ASSERT_EQ(out.size(), 8000u);
            const double level = decibels(rmsInside(out) / (0.5 / std::sqrt(2.0)));
            EXPECT_GE(level, c.lowestDb) << rate << " Hz in, tone " << c.hertz;
            EXPECT_LE(level, c.highestDb) << rate << " Hz in, tone " << c.hertz;
        }
    }
}

// Tones in the band must come out as the same tones sampled at 8000 Hz, in
// level and in time (the filter's delay taken out), to within 70 dB below
// the signal (30 dB under a prompt's 8-bit noise), at every rate a recording
// is likely to have.
TEST(Resampler, TonesInTheBandComeOutAsTheyWereRecorded) {
    const std::vector<double> hertz = {150, 440, 1250, 2600, 3300};
    const std::vector<float> exact = tones(hertz, 0.15, 8000, 8000);
    for (const uint32_t rate : {11025u, 22050u, 44100u, 48000u, 96000u, 192000u}) {
        auto resampler = audio::makeResampler(rate, 8000);
        const std::vector<float> out = run(*resampler, tones(hertz, 0.15, rate, rate), 1000);
        ASSERT_EQ(out.size(), exact.size()) << rate;
        std::vector<float> difference(out.size());
        for (size_t i = 0; i < out.size(); ++i) difference[i] = out[i] - exact[i];
        const double snr = decibels(rmsInside(exact) / rmsInside(difference));
        EXPECT_GE(snr, 70.0) << rate << " Hz";
        RecordProperty("snr_" + std::to_string(rate), std::to_string(snr));
    }
}

TEST(Resampler, BlocksOfAnySizeMakeTheSameOutput) {
    const std::vector<float> input = tones({440, 2000}, 0.4, 44100, 30000);
    auto whole = audio::makeResampler(44100, 8000);
    const std::vector<float> reference = run(*whole, input, input.size());
    EXPECT_EQ(reference.size(), audio::resampledLength(input.size(), 44100, 8000));
    for (const size_t block : {1u, 7u, 4096u, 9999u}) {
        auto pieces = audio::makeResampler(44100, 8000);
        const std::vector<float> out = run(*pieces, input, block);
        ASSERT_EQ(out.size(), reference.size()) << block;
        for (size_t i = 0; i < out.size(); ++i) {
            ASSERT_NEAR(out[i], reference[i], 1e-6) << "block " << block << " sample " << i;
        }
    }
}

TEST(Resampler, OutputLengthFollowsTheInputLength) {
    const struct {
        uint64_t frames;
        uint32_t rate;
        uint64_t length;
    } cases[] = {{0, 44100, 0},        {1, 44100, 0},
                 {3, 44100, 1},        {44100, 44100, 8000},
                 {48001, 48000, 8000}, {192000 * 600ull, 192000, 8000 * 600ull}};
    for (const auto& c : cases) {
        EXPECT_EQ(audio::resampledLength(c.frames, c.rate, 8000), c.length) << c.frames;
    }
    for (const uint64_t frames : {0u, 3u, 5513u}) {
        auto resampler = audio::makeResampler(44100, 8000);
        const std::vector<float> out = run(*resampler, std::vector<float>(frames, 0.25f), 512);
        EXPECT_EQ(out.size(), audio::resampledLength(frames, 44100, 8000)) << frames;
    }
}

}  // namespace
