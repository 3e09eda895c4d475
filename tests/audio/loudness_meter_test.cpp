// The loudness meter (libebur128 in both builds) and our true-peak reading,
// which the peak limiter needs sample by sample, held against libebur128's
// own readings of the same samples: tones at several levels and rates, and
// speech-like bursts between silences of different lengths, which only the
// gates tell apart. A signal shorter than one block, which libebur128 gives
// no integrated loudness, is held against the library's reading of a whole
// block of the same sound. Natively and under Wine.
#include <ebur128.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "loudness_meter.h"
#include "true_peak.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Reading {
    double loudness = 0.0;
    double truePeak = 0.0;
};

Reading libebur128(const std::vector<float>& signal, uint32_t rate) {
    std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> state(
        ebur128_init(1, rate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK),
        [](ebur128_state* s) { ebur128_destroy(&s); });
    Reading reading;
    if (!state || ebur128_add_frames_float(state.get(), signal.data(), signal.size()) != 0 ||
        ebur128_loudness_global(state.get(), &reading.loudness) != 0 ||
        ebur128_true_peak(state.get(), 0, &reading.truePeak) != 0) {
        ADD_FAILURE() << "libebur128 failed";
    }
    return reading;
}

using Shape = std::function<double(double seconds)>;

std::vector<float> made(uint32_t rate, double seconds, const Shape& shape) {
    std::vector<float> signal(static_cast<size_t>(seconds * rate));
    for (size_t n = 0; n < signal.size(); ++n) {
        signal[n] = static_cast<float>(shape(static_cast<double>(n) / rate));
    }
    return signal;
}

Shape tone(double hertz, double amplitude) {
    return [=](double t) { return amplitude * std::sin(2 * kPi * hertz * t); };
}

// Syllable-like bursts: a few harmonics of a voice, in 250 ms bursts
// `loudDb` apart in turn, with `gap` seconds of `floor` noise between them.
Shape bursts(double gap, double floorAmplitude, double loudDb) {
    return [=](double t) {
        const double period = 0.25 + gap;
        const int index = static_cast<int>(t / period);
        const double into = t - index * period;
        // A deterministic hiss for the gaps.
        const double hiss = floorAmplitude * std::sin(1e5 * t * t + 17 * t);
        if (into >= 0.25) return hiss;
        const double level = 0.3 * std::pow(10.0, (index % 2 ? -loudDb : 0.0) / 20);
        const double envelope = std::sin(kPi * into / 0.25);
        double voice = 0;
        for (int h = 1; h <= 8; ++h) voice += std::sin(2 * kPi * 140 * h * t + h) / h;
        return hiss + level * envelope * voice / 2.7;
    };
}

// A signal the meter and libebur128 both read.
struct SignalCase {
    std::string name;
    uint32_t rate;
    double seconds;
    Shape shape;
};

TEST(LoudnessMeter, ReadsAsLibebur128Does) {
    const SignalCase cases[] = {
        {"1 kHz at -3 dBFS, 48 kHz", 48000, 2.0, tone(1000, 0.707)},
        {"1 kHz at -40 dBFS, 8 kHz", 8000, 2.0, tone(1000, 0.01)},
        {"100 Hz at -12 dBFS, 44.1 kHz", 44100, 1.3, tone(100, 0.25)},
        {"3 kHz at -6 dBFS, 8 kHz", 8000, 3.0, tone(3000, 0.5)},
        {"440 Hz at -20 dBFS, 22.05 kHz", 22050, 0.9, tone(440, 0.1)},
        {"5 kHz at -10 dBFS, 16 kHz", 16000, 2.0, tone(5000, 0.316)},
        // Quiet gaps under the absolute gate: only the bursts count.
        {"bursts, digital silence between", 8000, 4.0, bursts(0.6, 0.0, 0.0)},
        // Noise in the gaps above -70 LUFS but 10 LU under the bursts: the
        // relative gate drops it, and the long gaps put it to the test.
        {"bursts, hiss at -50 dBFS between", 8000, 5.0, bursts(1.2, 0.003, 0.0)},
        // Bursts 20 dB apart: the quiet ones fall under the relative gate.
        {"bursts 20 dB apart", 44100, 4.0, bursts(0.3, 0.001, 20.0)},
        {"bursts 6 dB apart", 8000, 4.0, bursts(0.2, 0.0, 6.0)},
    };
    for (const auto& c : cases) {
        const std::vector<float> signal = made(c.rate, c.seconds, c.shape);
        const Reading reference = libebur128(signal, c.rate);
        EXPECT_NEAR(audio::integratedLoudness(signal, c.rate), reference.loudness, 1e-9) << c.name;
    }
}

// A steady tone is as loud over 200 ms as over a block: a short beep reads
// what libebur128 reads for a block of the same tone. 50 ms more or less
// around the block's length changes nothing either.
TEST(LoudnessMeter, AShortBeepReadsAsABlockOfItsSound) {
    const SignalCase cases[] = {
        {"997 Hz at 0 dBFS, 200 ms", 8000, 0.2, tone(997, 1.0)},
        {"440 Hz at -20 dBFS, 100 ms", 8000, 0.1, tone(440, 0.1)},
        {"2 kHz at -6 dBFS, one sample short of a block", 8000, 0.4 - 1.0 / 8000, tone(2000, 0.5)},
        {"1 kHz at -12 dBFS, 150 ms, 44.1 kHz", 44100, 0.15, tone(1000, 0.25)},
        {"3 kHz at -30 dBFS, 350 ms, 48 kHz", 48000, 0.35, tone(3000, 0.0316)},
    };
    for (const auto& c : cases) {
        const std::vector<float> block = made(c.rate, 0.4, c.shape);
        EXPECT_NEAR(audio::integratedLoudness(made(c.rate, c.seconds, c.shape), c.rate),
                    libebur128(block, c.rate).loudness, 0.1)
            << c.name;
        EXPECT_NEAR(audio::integratedLoudness(made(c.rate, 0.45, c.shape), c.rate),
                    libebur128(block, c.rate).loudness, 0.1)
            << c.name;
    }
}

TEST(LoudnessMeter, SilenceHasNoLoudnessAndAShortBeepHasOne) {
    const double none = -std::numeric_limits<double>::infinity();
    EXPECT_EQ(audio::integratedLoudness(std::vector<float>(16000, 0.0f), 8000), none);
    EXPECT_EQ(audio::integratedLoudness({}, 8000), none);
    EXPECT_EQ(audio::integratedLoudness(std::vector<float>(1000, 0.0f), 8000), none);
    // Short and under the absolute gate as a block would be: -80 LUFS.
    EXPECT_EQ(audio::integratedLoudness(made(8000, 0.2, tone(997, 1e-4)), 8000), none);
    // 200 ms, half a block: measured as a block of its own, a full-scale
    // 1 kHz tone reads -3 LUFS as BS.1770 defines it.
    EXPECT_NEAR(audio::integratedLoudness(made(8000, 0.2, tone(997, 1.0)), 8000), -3.0, 0.15);
    // A single sample has a loudness too.
    EXPECT_GT(audio::integratedLoudness({0.5f}, 8000), -70.0);
}

TEST(TruePeak, SeesPeaksBetweenSamplesAsLibebur128Does) {
    const struct {
        std::string name;
        Shape shape;
        double peak;  // what the signal itself reaches between samples
    } cases[] = {
        // A quarter of the rate, sampled 45 degrees off its crests: every
        // sample is at 0.707 of the true peak.
        {"2 kHz, samples off the crests",
         [](double t) { return std::sin(2 * kPi * 2000 * t + kPi / 4); }, 1.0},
        {"1 kHz at -6 dBFS", tone(1000, 0.5), 0.5},
        {"3 kHz at -12 dBFS", tone(3000, 0.25), 0.25},
    };
    for (const auto& c : cases) {
        const std::vector<float> signal = made(8000, 0.5, c.shape);
        const double ours = audio::truePeak(signal);
        EXPECT_NEAR(20 * std::log10(ours), 20 * std::log10(c.peak), 0.25) << c.name;
        EXPECT_NEAR(20 * std::log10(ours), 20 * std::log10(libebur128(signal, 8000).truePeak), 0.25)
            << c.name;
    }
}

}  // namespace
