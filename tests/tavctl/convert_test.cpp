// tavctl convert over a table of recordings made here, each result judged by
// tavctl check and by sox's own reading of it (rate, bits, channels, length,
// level, pitch); the refused formats; the length rule with and without
// --fit; the six slots; the common loudness; the file written whole or not
// at all; and a long recording, plain or decoded, converted in bounded memory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "command_folder.h"
#include "commands.h"
#include "test_fixtures.h"
#include "wav_maker.h"

namespace {

namespace fs = std::filesystem;
using wavmake::Format;

// Runs a shell command and returns its two output streams as one text. The exit status is dropped,
// so a command that fails shows only in its text, and a pipe that cannot be opened gives "".
// Folding standard error in is needed by soxStat, since sox writes its statistics there.
std::string capture(const std::string& command) {
    std::string text;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return text;
    char buffer[512];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
    pclose(pipe);
    return text;
}

// One property of the file as sox --i prints it, with the line end stripped so that callers can
// compare for equality. The path goes between single quotes in the shell command and must not
// contain one.
std::string soxInfo(const std::string& option, const std::string& path) {
    std::string text = capture("sox --i " + option + " '" + path + "'");
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// A figure of "sox FILE -n stat", e.g. "RMS     amplitude".
double soxStat(const std::string& path, const std::string& name) {
    const std::string text = capture("sox '" + path + "' -n stat");
    // The name must have sox's own column spacing, as it is searched for literally. A missing
    // figure becomes NAN, which fails every EXPECT_NEAR, whereas a 0 could pass for a reading.
    const size_t at = text.find(name + ":");
    return at == std::string::npos ? NAN : std::atof(text.c_str() + at + name.size() + 1);
}

// The data bytes of a WAV file whose header is the plain 44 bytes: 12 of RIFF, 24 of "fmt " and 8
// of "data". It does not walk the chunks, so it must not be used on a file with others before the
// data. The length is little-endian at offset 40: E0 2E 00 00 is 224 + 46 * 256 = 12000. A file
// shorter than its header gives an empty vector.
std::vector<uint8_t> samplesOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
    if (bytes.size() < 44) return {};
    // The length the "data" chunk states: an odd one is followed by a pad byte.
    const size_t length = std::min<size_t>(
        bytes[40] | bytes[41] << 8 | bytes[42] << 16 | bytes[43] << 24, bytes.size() - 44);
    return std::vector<uint8_t>(bytes.begin() + 44, bytes.begin() + 44 + length);
}

// The amplitude of the `hertz` component of 8000 Hz samples, full scale 1.
double toneAmplitude(const std::vector<uint8_t>& samples, double hertz) {
    // The samples are correlated with a cosine and a sine of the wanted pitch; taking both makes
    // the phase of the tone irrelevant. Over whole periods other pitches cancel out: 1.5 s of 440
    // Hz is 660 of them.
    double re = 0.0;
    double im = 0.0;
    for (size_t n = 0; n < samples.size(); ++n) {
        const double angle = 2.0 * 3.14159265358979323846 * hertz * n / 8000;
        re += (samples[n] - 128.0) / 128.0 * std::cos(angle);
        im += (samples[n] - 128.0) / 128.0 * std::sin(angle);
    }
    // A sine of amplitude A sums to A * n / 2 against its own kind, hence the 2 / n. No samples at
    // all give NAN.
    return 2.0 * std::hypot(re, im) / static_cast<double>(samples.size());
}

// The largest distance from 128, the zero level of unsigned 8-bit sound, over the samples from
// `from` up to but not including `to`. A range past the end is cut short and an empty one gives 0,
// so a caller that sets only an upper bound should check the size first.
int largestSwing(const std::vector<uint8_t>& samples, size_t from, size_t to) {
    int swing = 0;
    for (size_t i = from; i < to && i < samples.size(); ++i) {
        swing = std::max(swing, std::abs(samples[i] - 128));
    }
    return swing;
}

// A Format from its main fields, the rest left at their defaults. Tag 1 is integer PCM and tag 3
// is float, as in a WAV header; `extensible` asks for the longer header form while the tag stays
// the same.
Format format(uint16_t tag, uint16_t bits, uint16_t channels, uint32_t rate,
              bool extensible = false) {
    Format f;
    f.tag = tag;
    f.bits = bits;
    f.channels = channels;
    f.rate = rate;
    f.extensible = extensible;
    return f;
}

// Recordings and prompts share the one work folder, which is what lets a test count its entries to
// see whether a failed run left something behind.
class TavctlConvert : public tavctltest::CommandFolderTest {
protected:
    TavctlConvert() : CommandFolderTest("tavctl-convert-") {}

    // Writes a recording and returns its path. The frame count is cut to a whole number: 1.75 s at
    // 22050 Hz is 38587.5 frames and becomes 38587. A failed write is reported but does not stop
    // the test, and the path is returned all the same.
    std::string make(const std::string& name, const Format& f, double seconds,
                     const wavmake::Signal& signal) {
        const std::string at = path(name);
        EXPECT_TRUE(wavmake::writeWav(at, f, static_cast<uint64_t>(seconds * f.rate), signal));
        return at;
    }

    // No prompt and no temporary file left in the work folder besides `keep`.
    void expectOnlyInputs(size_t inputs) {
        // `inputs` counts everything that should be there, earlier prompts included, and folders
        // count as one entry. The search for "part" covers the whole path, so neither the work
        // folder nor a file in it may have those letters in its name.
        size_t count = 0;
        for (const auto& entry : fs::directory_iterator(work_)) {
            ++count;
            EXPECT_EQ(entry.path().string().find("part"), std::string::npos) << entry.path();
        }
        EXPECT_EQ(count, inputs);
    }
};

struct GoodCase {
    const char* name;
    Format format;
    // The pitch has to stay under 4000 Hz, half a prompt's rate, or the prompt could not hold it;
    // the highest one in the table is 3000.
    double hertz;      // of the sine, 0 for a special signal
    double amplitude;  // of the sine
};

// Takes each format through the same steps: make a sine, convert it, let tavctl check and sox
// judge the prompt, then measure its level in two ways. Mono and stereo recordings are held to the
// same level.
TEST_F(TavctlConvert, EachFormatBecomesAPromptThatCheckAndSoxAccept) {
    // Three chunks in front of the data move the sound away from offset 44, so the converter has
    // to walk the chunks to find it.
    Format extraChunks = format(1, 16, 1, 22050);
    for (const auto& chunk :
         {wavmake::chunk("LIST", 13), wavmake::chunk("junk", 100), wavmake::chunk("fact", 4)}) {
        extraChunks.chunksBeforeData.insert(extraChunks.chunksBeforeData.end(), chunk.begin(),
                                            chunk.end());
    }
    const std::vector<GoodCase> cases = {
        {"8000 Hz 8-bit mono", format(1, 8, 1, 8000), 440, 0.5},
        {"16 kHz 8-bit mono", format(1, 8, 1, 16000), 500, 0.5},
        {"44.1 kHz 16-bit stereo", format(1, 16, 2, 44100), 440, 0.5},
        {"48 kHz 24-bit mono", format(1, 24, 1, 48000), 1000, 0.25},
        {"192 kHz 32-bit stereo", format(1, 32, 2, 192000), 2000, 0.5},
        {"8000 Hz 16-bit stereo", format(1, 16, 2, 8000), 300, 0.5},
        {"44.1 kHz float mono", format(3, 32, 1, 44100), 700, 0.5},
        {"96 kHz float stereo", format(3, 32, 2, 96000), 3000, 0.3},
        {"extensible 48 kHz 24-bit stereo", format(1, 24, 2, 48000, true), 800, 0.5},
        {"extensible 22.05 kHz float mono", format(3, 32, 1, 22050, true), 600, 0.4},
        {"extensible 44.1 kHz 16-bit mono", format(1, 16, 1, 44100, true), 1500, 0.5},
        {"chunks before data", extraChunks, 440, 0.5},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const GoodCase& c = cases[i];
        SCOPED_TRACE(c.name);
        // 1.5 s is 12000 samples at 8000 Hz whatever the recording's rate, the figure expected
        // both in the report line and from sox.
        const double seconds = 1.5;
        const std::string in = make("in" + std::to_string(i) + ".wav", c.format, seconds,
                                    wavmake::sine(c.hertz, c.amplitude, c.format.rate));
        const std::string out = path("out" + std::to_string(i) + ".wav");
        ASSERT_EQ(run({"convert", in, out}), 0) << output_.err;
        EXPECT_TRUE(output_.err.empty()) << output_.err;
        EXPECT_NE(output_.out.find(in + " -> " + out + ": 1.50 s (12000 samples) from "),
                  std::string::npos)
            << output_.out;

        // run() starts with a fresh output, so the report of the conversion had to be examined
        // before this call replaces it.
        EXPECT_EQ(run({"check", out}), 0) << output_.out;
        EXPECT_EQ(soxInfo("-r", out), "8000");
        EXPECT_EQ(soxInfo("-c", out), "1");
        EXPECT_EQ(soxInfo("-b", out), "8");
        EXPECT_EQ(soxInfo("-e", out), "Unsigned Integer PCM");
        EXPECT_EQ(soxInfo("-s", out), "12000");
        // A sine's RMS is its amplitude over the square root of 2, so 0.5 should read 0.354. The
        // 0.3 dB allowed is about 3.5 %, here 0.342 to 0.366.
        const double rms = soxStat(out, "RMS     amplitude");
        EXPECT_NEAR(20 * std::log10(rms / (c.amplitude / std::sqrt(2.0))), 0.0, 0.3) << rms;
        // The tone itself, at its pitch, holds the level: not a neighbour.
        EXPECT_NEAR(20 * std::log10(toneAmplitude(samplesOf(out), c.hertz) / c.amplitude), 0.0,
                    0.3);
    }
}

// A recording already in the prompt's format must pass through untouched: resampling, a gain or
// dither would change some of its 4000 samples. samplesOf leaves the headers out of the
// comparison.
TEST_F(TavctlConvert, EightBitMonoAtTheTerminalsRateIsKeptByteForByte) {
    const std::string in =
        make("in.wav", format(1, 8, 1, 8000), 0.5, wavmake::sine(440, 0.7, 8000));
    ASSERT_EQ(run({"convert", in, path("out.wav")}), 0) << output_.err;
    EXPECT_EQ(samplesOf(path("out.wav")), samplesOf(in));
}

TEST_F(TavctlConvert, SilenceStaysSilentAndFullScaleClipsWithoutWrapping) {
    const std::string quiet = make("silence.wav", format(1, 16, 2, 44100), 1.0, wavmake::silence());
    ASSERT_EQ(run({"convert", quiet, path("silence-out.wav")}), 0) << output_.err;
    // Exact equality means that silence gets no dither either: a single 127 or 129 fails.
    EXPECT_EQ(samplesOf(path("silence-out.wav")), std::vector<uint8_t>(8000, 128));

    // Both integer and float input are tried, at rates that need resampling and at 8000 Hz, which
    // does not.
    for (const Format& f : {format(1, 16, 2, 44100), format(1, 24, 1, 48000),
                            format(3, 32, 1, 44100), format(1, 8, 1, 8000)}) {
        SCOPED_TRACE(std::to_string(f.bits) + "-bit " + std::to_string(f.rate));
        const double hertz = 100;  // 80 output samples a period
        const std::string in = make("square.wav", f, 1.0, wavmake::square(hertz, f.rate));
        ASSERT_EQ(run({"convert", in, path("square-out.wav")}), 0) << output_.err;
        const std::vector<uint8_t> out = samplesOf(path("square-out.wav"));
        ASSERT_EQ(out.size(), 8000u);
        // Away from each edge the wave sits at full scale: a sample that
        // wrapped around would land at the other end.
        for (size_t n = 0; n < out.size(); ++n) {
            // The position within the period, 0 to 1, high in the first half and low in the
            // second. Sample 20 is at 0.25 and must be at least 240, sample 60 is at 0.75 and must
            // be at most 15. Sample 4 is at 0.05, within the 8 samples either side of an edge that
            // are skipped because resampling rounds the edge and rings around it.
            const double phase = std::fmod(n * hertz / 8000, 1.0);
            if (std::fabs(phase - 0.5) < 0.1 || phase < 0.1 || phase > 0.9) continue;
            if (phase < 0.5) {
                EXPECT_GE(out[n], 240) << n;
            } else {
                EXPECT_LE(out[n], 15) << n;
            }
        }
    }
}

// Each refusal has to exit with 1, print nothing on standard output, and give one line that names
// the file and what was found in it.
TEST_F(TavctlConvert, OtherFilesAreRefusedWithWhatTheyAre) {
    const std::string good =
        make("good.wav", format(1, 16, 1, 44100), 0.2, wavmake::sine(440, 0.5, 44100));
    // 30 bytes take in the RIFF header, the "fmt " chunk's own 8-byte header and 10 of the 16
    // bytes of its body, so the chunk is present but not whole.
    std::vector<uint8_t> header(30);
    std::ifstream(good, std::ios::binary).read(reinterpret_cast<char*>(header.data()), 30);
    std::ofstream(path("truncated.wav"), std::ios::binary)
        .write(reinterpret_cast<const char*>(header.data()), 30);
    std::ofstream(path("text.wav")) << "not a recording at all\n";
    // "ID3" is how a tagged MP3 file begins, which decides the message expected below. The space
    // after \x04 ends the escape; an "a" right behind it would be read as one more hex digit.
    std::ofstream(path("song.wav")) << "ID3\x04 a song in another container";
    const struct {
        const char* name;
        std::string file;
        const char* says;
    } cases[] = {
        {"unknown codec", make("odd.wav", format(0x2222, 8, 1, 8000), 0.1, wavmake::silence()),
         "is 8000 Hz, 8-bit, mono, format 0x2222; tavctl converts MP3, M4A"},
        {"4000 Hz", make("slow.wav", format(1, 16, 1, 4000), 0.1, wavmake::silence()),
         "is 4000 Hz, 16-bit signed, mono, PCM;"},
        {"384 kHz", make("fast.wav", format(1, 16, 1, 384000), 0.1, wavmake::silence()),
         "is 384000 Hz, 16-bit signed, mono, PCM;"},
        {"12-bit", make("twelvebit.wav", format(1, 12, 1, 8000), 0.1, wavmake::silence()),
         "is 8000 Hz, 12-bit signed, mono, PCM;"},
        {"truncated header", path("truncated.wav"),
         "is not a RIFF/WAVE file with a whole \"fmt \" chunk"},
        {"not a recording", path("text.wav"), "is not a recording in a format tavctl reads"},
        {"MP3", path("song.wav"),
         "looks like an MP3 file but does not decode as one; tavctl converts"},
        {"missing file", path("missing.wav"), "cannot be read"},
    };
    // Counted only now, because building the table above writes recordings too. The missing file
    // is not among them.
    const size_t inputs = std::distance(fs::directory_iterator(work_), fs::directory_iterator());
    for (const auto& c : cases) {
        EXPECT_EQ(run({"convert", c.file, path("out.wav")}), 1) << c.name;
        EXPECT_TRUE(output_.out.empty()) << c.name;
        // rfind with position 0 matches only at the start, so this is a test for a prefix.
        EXPECT_EQ(output_.err.rfind("tavctl: convert: " + c.file + ": ", 0), 0u) << c.name;
        EXPECT_NE(output_.err.find(c.says), std::string::npos) << c.name << ": " << output_.err;
        EXPECT_EQ(std::count(output_.err.begin(), output_.err.end(), '\n'), 1) << c.name;
    }
    expectOnlyInputs(inputs);
}

TEST_F(TavctlConvert, ALongerPromptIsRefusedOrFittedWithAFade) {
    // 10 s makes 80000 samples at 8000 Hz, over the 65535 a prompt holds.
    const std::string in =
        make("long.wav", format(1, 16, 1, 44100), 10.0, wavmake::sine(440, 0.5, 44100));
    // An earlier prompt of the name stays as it was when the new one fails.
    std::ofstream(path("kept.wav")) << "earlier prompt";
    EXPECT_EQ(run({"convert", in, path("kept.wav")}), 1);
    EXPECT_EQ(output_.err, "tavctl: convert: " + in +
                               ": makes a prompt of 10.00 s (80000 samples), longer than the "
                               "8.19 s (65535 samples) a prompt holds; shorten the recording or "
                               "add --fit\n");
    EXPECT_EQ(fixture::readWholeFile(path("kept.wav")), "earlier prompt");
    EXPECT_EQ(run({"convert", in, path("new.wav")}), 1);
    EXPECT_FALSE(fs::exists(path("new.wav")));
    // The two are the recording and the earlier prompt: the failed runs added neither new.wav nor
    // a temporary file.
    expectOnlyInputs(2);

    ASSERT_EQ(run({"convert", "--fit", in, path("kept.wav")}), 0) << output_.err;
    EXPECT_NE(output_.out.find(": 8.19 s (65535 samples) from 44100 Hz, 16-bit signed, mono, "
                               "PCM; cut from 10.00 s (80000 samples) with a 50 ms fade-out"),
              std::string::npos)
        << output_.out;
    EXPECT_EQ(soxInfo("-s", path("kept.wav")), "65535");
    EXPECT_EQ(run({"check", path("kept.wav")}), 0) << output_.out;
    const std::vector<uint8_t> out = samplesOf(path("kept.wav"));
    // 65535 is odd, so a pad byte follows the data in the file; samplesOf goes by the stated
    // length and leaves it out. The checks below index back from this size.
    ASSERT_EQ(out.size(), 65535u);
    // The 50 ms fade covers the last 400 samples. Before it the tone swings 0.5 * 128 = 64 steps,
    // at 200 samples from the end about 32, and over the last three next to nothing. The bounds
    // leave a few steps for rounding.
    EXPECT_GE(largestSwing(out, 65535 - 500, 65535 - 400), 60);  // full level before the fade
    EXPECT_LE(largestSwing(out, 65535 - 200, 65535 - 190), 34);  // half way down
    EXPECT_LE(largestSwing(out, 65535 - 3, 65535), 2);           // silent at the end
    expectOnlyInputs(2);
}

// The same tone at three levels must come out equally loud. 0.05 is -26 dBFS and has to be raised
// by about 11 dB, while full scale has to come down by nearly 15, so both directions are covered.
TEST_F(TavctlConvert, NormalizeBringsEveryPromptToTheSameLoudness) {
    for (const double amplitude : {0.05, 0.3, 1.0}) {
        SCOPED_TRACE(amplitude);
        const std::string in =
            make("in.wav", format(1, 24, 2, 48000), 1.0, wavmake::sine(440, amplitude, 48000));
        ASSERT_EQ(run({"convert", in, path("plain.wav")}), 0);
        // Without --normalize the level is kept: 0.3 swings 0.3 * 128 = 38.4 steps, give or take
        // 2. This also shows that the three inputs really differ.
        EXPECT_NEAR(largestSwing(samplesOf(path("plain.wav")), 0, 8000), amplitude * 128, 2);
        ASSERT_EQ(run({"convert", "--normalize", in, path("loud.wav")}), 0);
        EXPECT_NE(output_.out.find(", loudness -18.0 LUFS"), std::string::npos) << output_.out;
        // A 440 Hz tone reads -18 LUFS at a peak of -14.6 dBFS (libebur128
        // and ffmpeg agree), 24 of 128 steps; dither may add one.
        EXPECT_NEAR(largestSwing(samplesOf(path("loud.wav")), 800, 8000), 24, 1.3);
    }
}

TEST_F(TavctlConvert, SlotsMakeTheSixPromptsNamedAfterTheSlots) {
    const std::vector<Format> formats = {format(1, 16, 2, 44100),  format(1, 24, 1, 48000),
                                         format(3, 32, 2, 96000),  format(1, 8, 1, 8000),
                                         format(1, 32, 1, 192000), format(1, 16, 1, 22050)};
    std::vector<std::string> arguments = {"convert", "--slots", "--normalize"};
    for (size_t i = 0; i < formats.size(); ++i) {
        arguments.push_back(make("slot" + std::to_string(i) + ".wav", formats[i], 0.5 + i * 0.25,
                                 wavmake::sine(300 + 100 * i, 0.1 * (i + 1), formats[i].rate)));
    }
    const std::string folder = path("site/prompts");
    arguments.push_back(folder);
    ASSERT_EQ(run(arguments), 0) << output_.err;
    const char* names[] = {"1-pass-error.wav", "2-fp-error.wav",   "3-verify-ok.wav",
                           "4-reverify.wav",   "5-card-error.wav", "6-bell.wav"};
    std::vector<std::string> check = {"check"};
    for (size_t i = 0; i < 6; ++i) {
        const std::string prompt = folder + "/" + names[i];
        check.push_back(prompt);
        EXPECT_EQ(samplesOf(prompt).size(), 4000u + 2000u * i) << prompt;
    }
    EXPECT_EQ(run(check), 0) << output_.out;
    EXPECT_NE(output_.out.find("Bell: " + folder + "/6-bell.wav"), std::string::npos);
    EXPECT_NE(output_.out.find("6 files, none flagged"), std::string::npos);

    // One recording refused: the six are made together or not at all.
    arguments[6] = make("odd.wav", format(0x2222, 8, 1, 8000), 0.1, wavmake::silence());
    fs::remove_all(folder);
    EXPECT_EQ(run(arguments), 1);
    EXPECT_EQ(std::count(output_.err.begin(), output_.err.end(), '\n'), 2) << output_.err;
    EXPECT_NE(output_.err.find("odd.wav: is 8000 Hz, 8-bit"), std::string::npos);
    EXPECT_NE(output_.err.find("no prompt was written; the six are made together or not at all"),
              std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 0);
}

// The output judged as the file system sees it: another spelling of the
// recording's path or a hard link to it is the recording all the same.
TEST_F(TavctlConvert, NeverWritesOverTheRecordingAndSaysAFailureOnce) {
    const std::string in =
        make("rec.wav", format(1, 16, 2, 44100), 0.5, wavmake::sine(440, 0.5, 44100));
    fs::create_directories(path("site"));
    fs::create_hard_link(in, path("linked.wav"));
    fs::create_hard_link(in, path("next.wav.tavctl-part"));
    fs::copy_file(in, path("site/3-verify-ok.wav"));
    const std::string recording = fixture::readWholeFile(in);
    const std::string never = "; tavctl convert never writes over a recording";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string says;
    } cases[] = {
        {"the same name", {"convert", in, in}, in + ": is also the output " + in + never},
        {"another spelling",
         {"convert", in, path("site/../rec.wav")},
         in + ": is also the output " + path("site/../rec.wav") + never},
        {"a hard link",
         {"convert", "--fit", path("linked.wav"), in},
         path("linked.wav") + ": is also the output " + in + never},
        {"a recording named as the output's part file",
         {"convert", path("next.wav.tavctl-part"), path("next.wav")},
         path("next.wav.tavctl-part") + ": is also the output " + path("next.wav") + never},
        {"slots into the folder of a recording",
         {"convert", "--slots", in, in, path("site/3-verify-ok.wav"), in, in, in, path("site")},
         path("site/3-verify-ok.wav") + ": is also the output " + path("site") +
             "/3-verify-ok.wav" + never},
        {"a folder",
         {"convert", in, path("site/")},
         in + ": " + path("site/") + " is a folder; name the prompt file to make in it (" +
             path("site/") + "NAME.wav)"},
    };
    const size_t inputs =
        std::distance(fs::recursive_directory_iterator(work_), fs::recursive_directory_iterator());
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.arguments), 1) << c.name;
        EXPECT_EQ(output_.out, "") << c.name;
        EXPECT_EQ(output_.err.rfind("tavctl: convert: " + c.says, 0), 0u)
            << c.name << ": " << output_.err;
        EXPECT_EQ(std::count(output_.err.begin(), output_.err.end(), '\n'), 1)
            << c.name << ": " << output_.err;
        EXPECT_EQ(output_.err.find("cannot write", output_.err.find("cannot write") + 1),
                  std::string::npos)
            << c.name << ": " << output_.err;
        EXPECT_TRUE(fixture::readWholeFile(in) == recording) << c.name;
        EXPECT_TRUE(fixture::readWholeFile(path("site/3-verify-ok.wav")) == recording) << c.name;
        EXPECT_EQ(std::distance(fs::recursive_directory_iterator(work_),
                                fs::recursive_directory_iterator()),
                  static_cast<long>(inputs))
            << c.name;
    }
}

// A usage error exits with 2, a refused recording with 1. None of the files named here exist, so
// getting 2 shows that the command line is judged before a file is opened. --slots takes six
// recordings and a folder, seven names: two are too few and eight too many.
TEST_F(TavctlConvert, AWrongCommandLineIsAUsageError) {
    const std::vector<std::vector<std::string>> cases = {
        {"convert"},
        {"convert", "in.wav"},
        {"convert", "a.wav", "b.wav", "c.wav"},
        {"convert", "--slots", "a.wav", "b.wav"},
        {"convert", "--slots", "1", "2", "3", "4", "5", "6", "7", "8"},
        {"convert", "--loud", "a.wav", "b.wav"},
        {"convert", "--fit", "--fit", "a.wav", "b.wav"},
    };
    for (const auto& arguments : cases) {
        EXPECT_EQ(run(arguments), 2) << arguments.size();
        EXPECT_EQ(output_.err.rfind("tavctl: convert", 0), 0u) << output_.err;
        EXPECT_EQ(std::count(output_.err.begin(), output_.err.end(), '\n'), 1) << output_.err;
    }
    EXPECT_EQ(run({"convert", "--help"}), 0);
    for (const char* text :
         {"--fit", "--normalize", "-18 LUFS", "-1 dBTP", "--trim", "--slots", "50 ms", "65535"}) {
        EXPECT_NE(output_.out.find(text), std::string::npos) << text;
    }
}

struct ChildRun {
    long maxRssKb = -1;  // the child's largest resident size; -1 when it did not end on its own
    int status = -1;
};

// tavctl convert --trim in a child: the trim needs the length of what is
// left, so the recording is read to its end (--fit would stop at the prompt's).
ChildRun convertInChild(const std::string& in, const std::string& out) {
    const pid_t child = fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        // AddressSanitizer holds freed blocks back (its quarantine), which a
        // decoder's many small blocks would fill; what is measured is what
        // tavctl itself keeps. A build without it ignores the variable.
        const char* asan = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS",
               (std::string(asan != nullptr ? asan : "") + ":quarantine_size_mb=1").c_str(), 1);
        execl(TAVCTL_BINARY, "tavctl", "convert", "--trim", in.c_str(), out.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ChildRun run;
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) return run;
    run.status = WEXITSTATUS(status);
    run.maxRssKb = usage.ru_maxrss;
    return run;
}

// The long recording makes a prompt of 10 minutes, refused once all of it
// has been read; the short one makes its prompt.
void expectNoMoreMemory(const ChildRun& shortOne, const ChildRun& longOne,
                        const std::string& longPrompt) {
    EXPECT_EQ(shortOne.status, 0);
    EXPECT_EQ(longOne.status, 1);
    ASSERT_GT(shortOne.maxRssKb, 0);
    ASSERT_GT(longOne.maxRssKb, 0);
    EXPECT_LT(longOne.maxRssKb - shortOne.maxRssKb, 16 * 1024)
        << shortOne.maxRssKb << " kB for 1 s, " << longOne.maxRssKb << " kB for 10 min";
    EXPECT_FALSE(fs::exists(longPrompt));
}

TEST_F(TavctlConvert, ALongRecordingTakesNoMoreMemoryThanAShortOne) {
    const Format f = format(1, 32, 2, 192000);
    const std::string shortOne = make("short.wav", f, 1.0, wavmake::square(400, f.rate));
    // Ten minutes of a 400 Hz square wave: a second of it, 600 times over.
    const std::string longOne = path("long.wav");
    ASSERT_TRUE(wavmake::writeRepeatedWav(longOne, f, f.rate, 600, wavmake::square(400, f.rate)));
    ASSERT_GT(fs::file_size(longOne), 900'000'000u);
    const ChildRun shortRun = convertInChild(shortOne, path("short-out.wav"));
    const ChildRun longRun = convertInChild(longOne, path("long-out.wav"));
    fs::remove(longOne);
    // The recording is 900 MB; the prompt and a few blocks are well under 16 MB.
    expectNoMoreMemory(shortRun, longRun, path("long-out.wav"));
    RecordProperty("maxRssKb_1s", std::to_string(shortRun.maxRssKb));
    RecordProperty("maxRssKb_10min", std::to_string(longRun.maxRssKb));
}

// A decoded recording is decoded block by block too: ten minutes of FLAC,
// made by ffmpeg, take no more memory than a second.
TEST_F(TavctlConvert, ALongDecodedRecordingTakesNoMoreMemoryThanAShortOne) {
    const auto flac = [this](const std::string& name, int seconds) {
        const std::string at = path(name);
        capture("ffmpeg -nostdin -y -f lavfi -i sine=frequency=400:sample_rate=48000:duration=" +
                std::to_string(seconds) + " -ac 2 -c:a flac '" + at + "'");
        return at;
    };
    const std::string shortOne = flac("short.flac", 1);
    const std::string longOne = flac("long.flac", 600);
    ASSERT_GT(fs::file_size(longOne), 1'000'000u);
    // Decoded, the recording is 230 MB of float samples.
    expectNoMoreMemory(convertInChild(shortOne, path("short-out.wav")),
                       convertInChild(longOne, path("long-out.wav")), path("long-out.wav"));
}

// What this process has read from files so far, in bytes.
uint64_t bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string name;
    for (uint64_t value; io >> name >> value;) {
        if (name == "rchar:") return value;
    }
    return 0;
}

// --fit stops reading where the prompt is full: of five minutes at 48 kHz
// (57.6 MB), 8.19 s and a block; with --trim, as far as the words' start
// and the prompt's 8.19 s after it.
TEST_F(TavctlConvert, FitReadsNoFurtherThanThePromptNeeds) {
    const Format f = format(1, 16, 2, 48000);
    const std::string in = path("five-minutes.wav");
    // A tone with a pause in each second, which the trim tells from silence.
    const wavmake::Signal tone = wavmake::sine(440, 0.5, f.rate);
    const wavmake::Signal pausing = [&tone, &f](uint64_t frame, uint16_t channel) {
        return frame % f.rate < f.rate * 4 / 5 ? tone(frame, channel) : 0.0;
    };
    ASSERT_TRUE(wavmake::writeRepeatedWav(in, f, f.rate, 300, pausing));
    const uint64_t size = fs::file_size(in);
    const std::vector<std::vector<std::string>> options = {
        {"--fit"}, {"--fit", "--trim"}, {"--fit", "--trim", "--normalize"}};
    for (const std::vector<std::string>& option : options) {
        SCOPED_TRACE(option.back());
        std::vector<std::string> arguments = {"convert"};
        arguments.insert(arguments.end(), option.begin(), option.end());
        arguments.insert(arguments.end(), {in, path("out.wav")});
        const uint64_t before = bytesReadSoFar();
        ASSERT_EQ(run(arguments), 0) << output_.err;
        const uint64_t read = bytesReadSoFar() - before;
        EXPECT_GT(read, 8 * 192000u);
        EXPECT_LT(read, size / 30) << read << " of " << size << " bytes read";
        EXPECT_EQ(samplesOf(path("out.wav")).size(), 65535u);
        EXPECT_NE(output_.out.find("; cut from 300.00 s (2400000 samples) with a 50 ms fade-out"),
                  std::string::npos)
            << output_.out;
    }
}

// A recording that fits is read whole, --fit or not, and makes the same prompt.
TEST_F(TavctlConvert, FitChangesNothingForARecordingThatFits) {
    // A tone between a second of silence on either side, for the trim.
    const wavmake::Signal tone = wavmake::sine(440, 0.3, 44100);
    const std::string in =
        make("fits.wav", format(1, 16, 2, 44100), 6.0, [&tone](uint64_t frame, uint16_t channel) {
            return frame < 44100 || frame >= 5 * 44100 ? 0.0 : tone(frame, channel);
        });
    for (const std::vector<std::string>& option :
         std::vector<std::vector<std::string>>{{}, {"--trim"}, {"--normalize", "--trim"}}) {
        std::vector<std::string> plain = {"convert"};
        plain.insert(plain.end(), option.begin(), option.end());
        std::vector<std::string> fitted = plain;
        fitted.push_back("--fit");
        plain.insert(plain.end(), {in, path("plain.wav")});
        fitted.insert(fitted.end(), {in, path("fitted.wav")});
        ASSERT_EQ(run(plain), 0) << output_.err;
        ASSERT_EQ(run(fitted), 0) << output_.err;
        EXPECT_EQ(fixture::readWholeFile(path("fitted.wav")),
                  fixture::readWholeFile(path("plain.wav")));
        EXPECT_EQ(output_.out.find("cut"), std::string::npos) << output_.out;
    }
}

// An MP3 whose last part changes its rate, which tavctl refuses: with
// --fit, that part is never read, and the prompt is made.
TEST_F(TavctlConvert, FitMakesThePromptOfARecordingWhoseDamagedTailItNeverReads) {
    const auto mp3 = [this](const std::string& name, int rate, int channels, int seconds) {
        const std::string at = path(name);
        capture("ffmpeg -nostdin -y -f lavfi -i sine=frequency=400:sample_rate=" +
                std::to_string(rate) + ":duration=" + std::to_string(seconds) + " -ac " +
                std::to_string(channels) + " -c:a libmp3lame '" + at + "'");
        return fixture::readWholeFile(at);
    };
    const std::string in = path("damaged.mp3");
    std::ofstream(in, std::ios::binary)
        << mp3("head.mp3", 44100, 1, 20) << mp3("tail.mp3", 22050, 2, 5);
    ASSERT_EQ(run({"convert", in, path("whole.wav")}), 1);
    EXPECT_NE(output_.err.find("changes its rate or channels part way through"), std::string::npos)
        << output_.err;
    ASSERT_EQ(run({"convert", "--fit", in, path("fitted.wav")}), 0) << output_.err;
    EXPECT_EQ(samplesOf(path("fitted.wav")).size(), 65535u);
    EXPECT_NE(output_.out.find("; cut "), std::string::npos) << output_.out;
}

}  // namespace
