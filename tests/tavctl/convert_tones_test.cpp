// tavctl convert on a recording whose right result is known exactly: tones
// well inside the pass band, which every resampler must pass unchanged, and
// tones above 4000 Hz, which must go instead of folding back into it. The
// same test runs in the host build (libsoxr) and under Wine in tavctl.exe
// (the windowed sinc), so the two builds' prompts differ from each other by
// no more than each differs from the exact one.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commands.h"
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

TEST(TavctlConvertTones, ThePromptIsTheRecordingAtTheTerminalsRate) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() /
        ("tavctl-tones-" + std::to_string(std::hash<std::string>()(fs::current_path().string())));
    fs::create_directories(folder);
    const std::string in = (folder / "in.wav").string();
    const std::string out = (folder / "out.wav").string();
    wavmake::Format format;
    format.bits = 16;
    format.channels = 2;
    format.rate = 44100;
    ASSERT_TRUE(wavmake::writeWav(in, format, 44100, [](uint64_t frame, uint16_t) {
        const double seconds = static_cast<double>(frame) / 44100;
        return exactAt(seconds) + toneSum(kAbove, std::size(kAbove), seconds);
    }));
    tavctl::CommandOutput output;
    ASSERT_EQ(tavctl::runTavctl({"convert", in, out}, output), 0) << output.err;
    std::ifstream file(out, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    file.close();
    fs::remove_all(folder);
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
