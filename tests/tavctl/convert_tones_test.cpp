// tavctl convert on a recording whose right result is known exactly: tones
// well inside the pass band, which every resampler must pass unchanged, and
// tones above 4000 Hz, which must go instead of folding back into it. The
// same test runs in the host build and under Wine in tavctl.exe, both over
// libsoxr, each held to the exact prompt.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commands.h"
#include "temp_dir.h"
#include "wav_maker.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const double kTones[] = {440, 1250, 2600};
const double kAbove[] = {5000, 9000};  // would fold to 3000 and 1000 Hz
constexpr double kAmplitude = 0.15;

double toneSum(const double* hertz, size_t count, double seconds) {
    double value = 0.0;
    for (size_t i = 0; i < count; ++i)
        value += kAmplitude * std::sin(2.0 * kPi * hertz[i] * seconds);
    return value;
}

// What the prompt must hold: the tones below 4000 Hz only.
double exactAt(double seconds) { return toneSum(kTones, std::size(kTones), seconds); }

struct Converted {
    tavctl::CommandOutput output;
    std::vector<uint8_t> bytes;  // the prompt file
};

// The tones and those above 4000 Hz, a second of them at 44.1 kHz after
// `leadSeconds` of silence, converted with `options`.
Converted convertTones(const std::vector<std::string>& options, double leadSeconds = 0) {
    const fixture::TempDir folder("tavctl-tones");
    EXPECT_TRUE(folder.valid());
    const std::string in = folder.localFile("in.wav");
    const std::string out = folder.localFile("out.wav");
    wavmake::Format format;
    format.bits = 16;
    format.channels = 2;
    format.rate = 44100;
    const uint64_t lead = static_cast<uint64_t>(leadSeconds * 44100);
    EXPECT_TRUE(wavmake::writeWav(in, format, lead + 44100, [lead](uint64_t frame, uint16_t) {
        if (frame < lead) return 0.0;
        const double seconds = static_cast<double>(frame - lead) / 44100;
        return exactAt(seconds) + toneSum(kAbove, std::size(kAbove), seconds);
    }));
    Converted converted;
    std::vector<std::string> arguments = {"convert"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), {in, out});
    EXPECT_EQ(tavctl::runTavctl(arguments, converted.output), 0) << converted.output.err;
    std::ifstream file(out, std::ios::binary);
    converted.bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return converted;
}

TEST(TavctlConvertTones, ThePromptIsTheRecordingAtTheTerminalsRate) {
    const std::vector<uint8_t> bytes = convertTones({}).bytes;
    ASSERT_EQ(bytes.size(), 44u + 8000u);

    // Away from the ends, where the filter sees the recording start and stop:
    // the dither's noise is half a step RMS, rounding and filtering add little.
    double squares = 0.0;
    double largest = 0.0;
    size_t count = 0;
    for (size_t n = 200; n + 200 < 8000; ++n) {
        const double error = (bytes[44 + n] - 128.0) - 128.0 * exactAt(n / 8000.0);
        squares += error * error;
        largest = std::max(largest, std::fabs(error));
        ++count;
    }
    const double rms = std::sqrt(squares / count);
    EXPECT_LT(rms, 0.7) << "steps RMS";
    EXPECT_LT(largest, 2.5) << "steps";
    RecordProperty("rmsErrorSteps", std::to_string(rms));
}

}  // namespace

namespace {

// The amplitude of the `hertz` component of a prompt's samples over 0.9 s
// (a whole number of every tone's periods) from 0.15 s on, past the trimmed
// lead-in and the filters' start.
double amplitudeOf(const std::vector<uint8_t>& bytes, double hertz) {
    double re = 0.0;
    double im = 0.0;
    const size_t from = 44 + 1200;
    const size_t count = 7200;
    for (size_t n = from; n < from + count && n < bytes.size(); ++n) {
        re += (bytes[n] - 128.0) * std::cos(2.0 * kPi * hertz * (n - from) / 8000);
        im += (bytes[n] - 128.0) * std::sin(2.0 * kPi * hertz * (n - from) / 8000);
    }
    return 2.0 * std::hypot(re, im) / static_cast<double>(count);
}

// Levelled and trimmed, in each build: the words
// (here the tones) start 0.1 s in, at -18 LUFS, and the gain is one number
// throughout, a tone's level raised without limiting or distortion.
TEST(TavctlConvertTones, LevelledAndTrimmedThePromptIsTheToneRaisedWhole) {
    const Converted converted = convertTones({"--normalize", "--trim"}, 1.0);
    EXPECT_NE(converted.output.out.find(" s at the end, loudness -18.0 LUFS\n"), std::string::npos)
        << converted.output.out;
    const std::vector<uint8_t>& bytes = converted.bytes;
    // The tones start 0.1 s in, give or take a 10 ms block and the
    // resampler's ringing, and run to the end as the recording does.
    size_t start = 44;
    while (start < bytes.size() && std::abs(bytes[start] - 128) < 4) ++start;
    EXPECT_NEAR(static_cast<double>(start - 44), 800, 80);
    EXPECT_NEAR(static_cast<double>(bytes.size() - 44), 800 + 8000, 120);
    // Each tone raised by the same gain (the high-pass takes 0.06 dB off
    // 440 Hz), none squashed by the limiter; what was silence stays silent.
    const double first = amplitudeOf(bytes, kTones[0]);
    for (double hertz : kTones) {
        EXPECT_NEAR(amplitudeOf(bytes, hertz) / first, 1.0, 0.02) << hertz;
    }
    int before = 0;
    for (size_t n = 44; n < 44 + 700; ++n) before = std::max(before, std::abs(bytes[n] - 128));
    EXPECT_LE(before, 2) << "steps in the silence kept in front";
}

}  // namespace
