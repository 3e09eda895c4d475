// Both resamplers against tones: what lies in the pass band keeps its level,
// what lies above 4000 Hz is gone instead of folded back; the windowed sinc
// of the Windows build against libsoxr on the same input; and block-wise
// input giving the same output as one block.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "resampler.h"
#include "sinc_resampler.h"
#include "soxr_resampler.h"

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

using Maker = std::unique_ptr<audio::Resampler> (*)(uint32_t, uint32_t);

std::unique_ptr<audio::Resampler> sinc(uint32_t in, uint32_t out) {
    return std::make_unique<audio::SincResampler>(in, out);
}
std::unique_ptr<audio::Resampler> soxr(uint32_t in, uint32_t out) {
    return std::make_unique<audio::SoxrResampler>(in, out);
}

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
        for (const Maker maker : {&sinc, &soxr}) {
            for (const ToneCase& c : cases) {
                if (c.hertz >= rate / 2.0) continue;
                const std::vector<float> input = tones({c.hertz}, 0.5, rate, rate);
                auto resampler = maker(rate, 8000);
                const std::vector<float> out = run(*resampler, input, 4096);
                ASSERT_EQ(out.size(), 8000u);
                const double level = decibels(rmsInside(out) / (0.5 / std::sqrt(2.0)));
                EXPECT_GE(level, c.lowestDb)
                    << rate << " Hz in, tone " << c.hertz << (maker == &sinc ? " sinc" : " soxr");
                EXPECT_LE(level, c.highestDb)
                    << rate << " Hz in, tone " << c.hertz << (maker == &sinc ? " sinc" : " soxr");
            }
        }
    }
}

// The windowed sinc of the Windows build must make what libsoxr makes of
// the same recording, to within 60 dB below the signal (a quarter of an
// 8-bit step at this level), at every rate it is likely to meet.
TEST(Resampler, WindowedSincMatchesLibsoxr) {
    for (const uint32_t rate : {11025u, 22050u, 44100u, 48000u, 96000u, 192000u}) {
        const std::vector<float> input = tones({150, 440, 1250, 2600, 3300}, 0.15, rate, rate);
        audio::SincResampler ours(rate, 8000);
        audio::SoxrResampler library(rate, 8000);
        const std::vector<float> a = run(ours, input, 1000);
        const std::vector<float> b = run(library, input, 1000);
        ASSERT_EQ(a.size(), b.size()) << rate;
        std::vector<float> difference(a.size());
        for (size_t i = 0; i < a.size(); ++i) difference[i] = a[i] - b[i];
        const double snr = decibels(rmsInside(b) / rmsInside(difference));
        EXPECT_GE(snr, 60.0) << rate << " Hz";
        RecordProperty("snr_" + std::to_string(rate), std::to_string(snr));
    }
}

TEST(Resampler, BlocksOfAnySizeMakeTheSameOutput) {
    const std::vector<float> input = tones({440, 2000}, 0.4, 44100, 30000);
    for (const Maker maker : {&sinc, &soxr}) {
        auto whole = maker(44100, 8000);
        const std::vector<float> reference = run(*whole, input, input.size());
        EXPECT_EQ(reference.size(), audio::resampledLength(input.size(), 44100, 8000));
        for (const size_t block : {1u, 7u, 4096u, 9999u}) {
            auto pieces = maker(44100, 8000);
            const std::vector<float> out = run(*pieces, input, block);
            ASSERT_EQ(out.size(), reference.size()) << block;
            for (size_t i = 0; i < out.size(); ++i) {
                ASSERT_NEAR(out[i], reference[i], 1e-6) << "block " << block << " sample " << i;
            }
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
    for (const Maker maker : {&sinc, &soxr}) {
        for (const uint64_t frames : {0u, 3u, 5513u}) {
            auto resampler = maker(44100, 8000);
            const std::vector<float> out = run(*resampler, std::vector<float>(frames, 0.25f), 512);
            EXPECT_EQ(out.size(), audio::resampledLength(frames, 44100, 8000)) << frames;
        }
    }
}

}  // namespace
