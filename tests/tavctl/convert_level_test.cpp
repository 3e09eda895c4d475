// tavctl convert's level work on real speech (espeak-ng) and made signals:
// six recordings from -40 to -3 dBFS, one with a click, levelled to one
// loudness as libebur128 reads it; a prompt its peaks hold back; noise in
// front of the words trimmed off; a DC offset removed; clipping and a quiet
// result warned of.
#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "command_folder.h"
#include "commands.h"
#include "test_fixtures.h"
#include "wav_maker.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kRate = 22050;  // espeak-ng's own rate
constexpr double kPi = 3.14159265358979323846;

// A deterministic hiss in [-1, 1]: room noise that is the same every run.
double hiss(uint64_t frame) {
    uint32_t x = static_cast<uint32_t>(frame) * 2654435761u + 12345u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return static_cast<double>(x) / 2147483648.0 - 1.0;
}

// A prompt's samples, full scale 1.
std::vector<float> promptSignal(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    std::vector<float> samples;
    if (bytes.size() < 44) return samples;
    // The length the "data" chunk states: an odd one is followed by a pad byte.
    const size_t length = std::min<size_t>(
        bytes[40] | bytes[41] << 8 | bytes[42] << 16 | bytes[43] << 24, bytes.size() - 44);
    for (size_t i = 44; i < 44 + length; ++i) samples.push_back((bytes[i] - 128.0f) / 128.0f);
    return samples;
}

struct Reading {
    double loudness = 0.0;
    double truePeakDb = 0.0;
};

Reading libebur128(const std::vector<float>& signal) {
    ebur128_state* state = ebur128_init(1, 8000, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    Reading reading;
    double peak = 0.0;
    ebur128_add_frames_float(state, signal.data(), signal.size());
    ebur128_loudness_global(state, &reading.loudness);
    ebur128_true_peak(state, 0, &peak);
    ebur128_destroy(&state);
    reading.truePeakDb = 20 * std::log10(peak);
    return reading;
}

class TavctlConvertLevel : public tavctltest::CommandFolderTest {
protected:
    TavctlConvertLevel() : CommandFolderTest("tavctl-convert-level-") {}

    // `text` spoken by espeak-ng, its peak at full scale, at kRate.
    std::vector<double> speech(const std::string& text) {
        const std::string wav = path("espeak.wav");
        const std::string raw = path("espeak.f64");
        const std::string command = "espeak-ng -s 150 -w '" + wav + "' '" + text + "' && sox '" +
                                    wav + "' -r " + std::to_string(kRate) +
                                    " -t raw -e floating-point -b 64 '" + raw + "' gain -n 0";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream file(raw, std::ios::binary);
        std::vector<double> samples;
        for (double value; file.read(reinterpret_cast<char*>(&value), sizeof value);) {
            samples.push_back(value);
        }
        EXPECT_GT(samples.size(), kRate / 2) << text;
        return samples;
    }

    // A 16-bit recording of `seconds` of `signal` at kRate.
    std::string record(const std::string& name, double seconds, const wavmake::Signal& signal) {
        wavmake::Format format;
        format.rate = kRate;
        EXPECT_TRUE(
            wavmake::writeWav(path(name), format, static_cast<uint64_t>(seconds * kRate), signal));
        return path(name);
    }
};

// `words` at `peakDb`, with `leadSeconds` of hiss at `hissDb` in front.
wavmake::Signal spoken(const std::vector<double>& words, double peakDb, double leadSeconds = 0,
                       double hissDb = -200) {
    const double gain = std::pow(10.0, peakDb / 20);
    const double noise = std::pow(10.0, hissDb / 20);
    const uint64_t lead = static_cast<uint64_t>(leadSeconds * kRate);
    return [=, &words](uint64_t frame, uint16_t) {
        const double word =
            frame >= lead && frame - lead < words.size() ? words[frame - lead] : 0.0;
        return gain * word + noise * hiss(frame);
    };
}

TEST_F(TavctlConvertLevel, SixRecordingsFromMinus40ToMinus3DbfsComeOutWithin1Lu) {
    const char* texts[] = {"Please try again",        "Finger not recognised", "Thank you",
                           "Place your finger again", "Card not recognised",   "Ding dong"};
    const double peaksDb[] = {-40, -30, -22, -15, -8, -3};
    std::vector<std::vector<double>> words;
    std::vector<std::string> arguments = {"convert", "--slots", "--normalize"};
    for (size_t slot = 0; slot < 6; ++slot) {
        words.push_back(speech(texts[slot]));
        wavmake::Signal signal = spoken(words.back(), peaksDb[slot]);
        if (slot == 1) {
            // A full-scale click of 2 ms in the middle of quiet words:
            // 30 dB over them, it must not hold their level down.
            const uint64_t at = words.back().size() / 2;
            signal = [signal, at](uint64_t frame, uint16_t channel) {
                return frame >= at && frame < at + kRate / 500 ? 1.0 : signal(frame, channel);
            };
        }
        arguments.push_back(record("slot" + std::to_string(slot) + ".wav",
                                   static_cast<double>(words.back().size()) / kRate, signal));
    }
    arguments.push_back(path("prompts"));
    ASSERT_EQ(run(arguments), 0) << output_.err;
    EXPECT_EQ(output_.out.find("short of"), std::string::npos) << output_.out;

    double quietest = 0;
    double loudest = -100;
    for (const auto& entry : fs::directory_iterator(path("prompts"))) {
        const Reading reading = libebur128(promptSignal(entry.path().string()));
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_NEAR(reading.loudness, -18.0, 1.0);
        // The ceiling, and the dither's one step on top of it.
        EXPECT_LT(reading.truePeakDb, -1.0 + 0.8);
        quietest = std::min(quietest, reading.loudness);
        loudest = std::max(loudest, reading.loudness);
    }
    EXPECT_LT(loudest - quietest, 1.0);
}

TEST_F(TavctlConvertLevel, APromptWhosePeaksHoldItBackIsReportedSo) {
    // A ticking: pulses of 0.14 ms, 20 ms apart. Their peaks stand about
    // 22 dB over the loudness, and they come too often to be limited away.
    const std::string in = record("ticks.wav", 2.0, [](uint64_t frame, uint16_t) {
        const uint64_t into = frame % (kRate / 50);
        return into < 3 ? 0.5 * std::sin(kPi * (into + 1) / 4.0) : 0.0;
    });
    ASSERT_EQ(run({"convert", "--normalize", in, path("out.wav")}), 0) << output_.err;
    EXPECT_NE(output_.out.find(", short of -18 LUFS: its peaks stop at the ceiling"),
              std::string::npos)
        << output_.out;
    const Reading reading = libebur128(promptSignal(path("out.wav")));
    EXPECT_LT(reading.loudness, -19.0);
    EXPECT_LT(reading.truePeakDb, -1.0 + 0.8);
    EXPECT_GT(reading.truePeakDb, -1.0 - 0.8);  // held at the ceiling, not under it
}

// Where the words start in a prompt: the first sample 20 dB over the hiss.
double firstWordAt(const std::vector<float>& prompt, double hissDb) {
    const double over = 10 * std::pow(10.0, hissDb / 20);
    for (size_t n = 0; n < prompt.size(); ++n) {
        if (std::fabs(prompt[n]) > over) return static_cast<double>(n) / 8000;
    }
    return -1;
}

TEST_F(TavctlConvertLevel, TrimTakesTheNoiseBeforeTheWordsOff) {
    const std::vector<double> words = speech("Please try again");
    const struct {
        const char* name;
        double lead;
    } cases[] = {{"a phone's 2 s of room noise in front", 2.0},
                 // 6 s of it: longer than a prompt holds until trimmed.
                 {"6 s of noise, too long untrimmed", 6.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in =
            record("noisy.wav", c.lead + static_cast<double>(words.size()) / kRate + 1.0,
                   spoken(words, -6, c.lead, -50));
        ASSERT_EQ(run({"convert", "--trim", in, path("trimmed.wav")}), 0) << output_.err;
        const std::vector<float> prompt = promptSignal(path("trimmed.wav"));
        // The words start 0.1 s in, give or take a 10 ms block.
        EXPECT_NEAR(firstWordAt(prompt, -50), 0.1, 0.015) << output_.out;
        // The second of noise after them is gone too, but for 0.2 s.
        EXPECT_LT(static_cast<double>(prompt.size()) / 8000,
                  static_cast<double>(words.size()) / kRate + 0.3);
        // Both ends are said: the lead but 0.1 s, and about the second after the words.
        char trimmed[96];
        std::snprintf(trimmed, sizeof trimmed, "%.1f", c.lead - 0.1);
        EXPECT_NE(output_.out.find(std::string(", ") + trimmed), std::string::npos) << output_.out;
        EXPECT_TRUE(std::regex_search(
            output_.out, std::regex(R"(trimmed in front and (0\.[89]|1\.[0-4])\d s at the end)")))
            << output_.out;
    }
}

// The seconds --trim took off the front, as the report line says them.
double trimmedInFront(const std::string& report) {
    std::smatch found;
    const std::regex said(R"(, ([0-9.]+) s of silence trimmed in front)");
    return std::regex_search(report, found, said) ? std::stod(found[1]) : -1;
}

// The words' first and last samples that are not silence.
std::pair<size_t, size_t> soundOf(const std::vector<double>& words) {
    const auto loud = [](double value) { return value != 0.0; };
    const size_t first =
        static_cast<size_t>(std::find_if(words.begin(), words.end(), loud) - words.begin());
    const size_t last =
        static_cast<size_t>(words.rend() - std::find_if(words.rbegin(), words.rend(), loud) - 1);
    return {first, last};
}

// A speech synthesizer's words, whose pauses are digital silence: the hiss
// in front of them, 40 dB and more under them, is silence all the same. And
// the words of a quiet recording, levelled, are kept whole.
TEST_F(TavctlConvertLevel, TrimJudgesSilenceByTheWordsToo) {
    const std::vector<double> words = speech("Please try again");
    const auto [first, last] = soundOf(words);
    const double wordsSeconds = static_cast<double>(words.size()) / kRate;
    const uint64_t lead = 2 * kRate;
    const double hissScale = std::pow(10.0, -58.0 / 20) * std::sqrt(3.0);  // RMS -58 dBFS
    const std::string hissed =
        record("hissed.wav", 2.0 + wordsSeconds, [&](uint64_t frame, uint16_t) {
            if (frame < lead) return hissScale * hiss(frame);
            return 0.5 * words[frame - lead];
        });
    ASSERT_EQ(run({"convert", "--trim", hissed, path("trimmed.wav")}), 0) << output_.err;
    EXPECT_NEAR(firstWordAt(promptSignal(path("trimmed.wav")), -50), 0.1, 0.015);
    EXPECT_NEAR(trimmedInFront(output_.out), 2.0 + static_cast<double>(first) / kRate - 0.1, 0.015)
        << output_.out;

    const double around = 0.3;
    const std::string quiet =
        record("quiet.wav", 2 * around + wordsSeconds, spoken(words, -40, around));
    ASSERT_EQ(run({"convert", "--normalize", "--trim", "--fit", quiet, path("quiet-out.wav")}), 0)
        << output_.err;
    const double from = trimmedInFront(output_.out);
    const double to = from + static_cast<double>(promptSignal(path("quiet-out.wav")).size()) / 8000;
    EXPECT_LE(from, around + static_cast<double>(first) / kRate) << output_.out;
    EXPECT_GE(to, around + static_cast<double>(last + 1) / kRate) << output_.out;
}

TEST_F(TavctlConvertLevel, TrimLeavesARecordingOfOnlyNoiseAsItIsWithAWarning) {
    const std::string in =
        record("noise.wav", 2.0, [](uint64_t frame, uint16_t) { return 0.01 * hiss(frame); });
    ASSERT_EQ(run({"convert", "--trim", in, path("out.wav")}), 0) << output_.err;
    EXPECT_EQ(promptSignal(path("out.wav")).size(), 16000u);
    EXPECT_NE(output_.out.find(in + ": warning: nothing rises above the noise floor (-50 dBFS); "
                                    "left as it is, untrimmed\n"),
              std::string::npos)
        << output_.out;
}

double mean(const std::vector<float>& signal, size_t from) {
    double sum = 0;
    for (size_t n = from; n < signal.size(); ++n) sum += signal[n];
    return sum / static_cast<double>(signal.size() - from);
}

TEST_F(TavctlConvertLevel, NormalizeTakesADcOffsetOff) {
    const std::string in = record("dc.wav", 1.0, [](uint64_t frame, uint16_t) {
        return 0.3 + 0.2 * std::sin(2 * kPi * 440 * frame / kRate);
    });
    ASSERT_EQ(run({"convert", in, path("plain.wav")}), 0);
    EXPECT_NEAR(mean(promptSignal(path("plain.wav")), 0), 0.3, 0.01);
    ASSERT_EQ(run({"convert", "--normalize", in, path("level.wav")}), 0);
    // After the high-pass has settled (its step response is gone in 20 ms).
    EXPECT_NEAR(mean(promptSignal(path("level.wav")), 160), 0.0, 0.5 / 128);
}

TEST_F(TavctlConvertLevel, ClippingAndAQuietResultAreWarnedOfOneLineEach) {
    const struct {
        const char* name;
        double amplitude;
        bool normalize;
        int clipped;  // runs of samples at full scale: one at each crest
        bool quiet;
    } cases[] = {{"clean, full scale", 1.0, false, 0, false},
                 {"clipped", 1.5, false, 2 * 100, false},
                 {"clipped, levelled", 1.5, true, 2 * 100, false},
                 {"at -45 dBFS", 0.0056, false, 0, true},
                 {"at -45 dBFS, levelled", 0.0056, true, 0, false},
                 {"at -30 dBFS", 0.0316, false, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = record("tone.wav", 1.0, wavmake::sine(100, c.amplitude, kRate));
        std::vector<std::string> arguments = {"convert", in, path("out.wav")};
        if (c.normalize) arguments.insert(arguments.begin() + 1, "--normalize");
        ASSERT_EQ(run(arguments), 0) << output_.err;
        const std::string clipped = in + ": warning: the recording is clipped (" +
                                    std::to_string(c.clipped) +
                                    " runs of samples at full scale); record it again at a "
                                    "lower level\n";
        EXPECT_EQ(output_.out.find(clipped) != std::string::npos, c.clipped > 0) << output_.out;
        const std::string quiet = in + ": warning: the prompt is quiet (";
        EXPECT_EQ(output_.out.find(quiet) != std::string::npos, c.quiet) << output_.out;
        // What to do about it, when it was not levelled.
        EXPECT_EQ(output_.out.find("; --normalize brings it to -18 LUFS\n") != std::string::npos,
                  c.quiet)
            << output_.out;
        const size_t lines = 1 + (c.clipped > 0) + c.quiet;
        EXPECT_EQ(std::count(output_.out.begin(), output_.out.end(), '\n'), lines) << output_.out;
    }
}

// A recording whose sound lies above 4000 Hz (a whistle, a high chime) loses
// it on the way to 8000 samples a second: said as that, not as quiet.
TEST_F(TavctlConvertLevel, SoundAboveWhatTheTerminalPlaysIsSaidSo) {
    const std::string in = record("chime.wav", 1.0, wavmake::sine(6000, 0.5, kRate));
    ASSERT_EQ(run({"convert", in, path("out.wav")}), 0) << output_.err;
    EXPECT_NE(output_.out.find(in + ": warning: most of the recording's sound lies above 4000 Hz"),
              std::string::npos)
        << output_.out;
    EXPECT_EQ(output_.out.find("is quiet"), std::string::npos) << output_.out;
}

}  // namespace
