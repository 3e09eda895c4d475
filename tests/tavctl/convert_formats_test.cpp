// tavctl convert over the same sound in every format an operator may bring,
// made at test time by the usual encoders (tests/decode/make_recordings.sh):
// each prompt is held against the one made from the sound as plain PCM WAV,
// level and length. A damaged or false recording is refused in one line.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commands.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Made by the ctest fixture that runs make_recordings.sh.
const std::string kRecordings = RECORDINGS_FOLDER;

struct Recording {
    const char* file;
    const char* format;  // as the report line names it
};

const Recording kFormats[] = {
    {"mp3.mp3", "MP3"},
    {"m4a-aac.m4a", "M4A, AAC"},
    {"m4a-alac.m4a", "M4A, ALAC"},
    {"ogg-vorbis.ogg", "Vorbis"},
    {"opus.opus", "Opus"},
    {"flac.flac", "FLAC"},
    {"aiff.aiff", "AIFF"},
    {"aifc-float.aifc", "AIFF, 32-bit float"},
    {"rf64.wav", "RF64"},
    {"wav-mulaw.wav", "mu-law"},
    {"wav-alaw.wav", "A-law"},
    {"wav-ima-adpcm.wav", "IMA ADPCM"},
    {"wav-ms-adpcm.wav", "Microsoft ADPCM"},
    {"wav-mp3.wav", "MP3"},
    {"wav-float64.wav", "64-bit"},
    {"wav-six-channels.wav", "6 channels"},
};

// A prompt's 8-bit samples, after its 44-byte header.
std::vector<int> samplesOf(const std::string& path) {
    std::ifstream file(fs::u8path(path), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    std::vector<int> samples;
    for (size_t i = 44; i < bytes.size(); ++i) samples.push_back(bytes[i] - 128);
    return samples;
}

double rmsDb(const std::vector<int>& samples) {
    double squares = 0.0;
    for (int sample : samples) squares += static_cast<double>(sample) * sample;
    return 10.0 * std::log10(squares / static_cast<double>(samples.size()) + 1e-9);
}

class TavctlConvertFormats : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(work_.valid()); }

    std::string out(const std::string& name) const { return work_.localFile(name + ".wav"); }

    int convert(const std::string& in, const std::string& to) {
        output_ = tavctl::CommandOutput();
        return tavctl::runTavctl({"convert", in, to}, output_);
    }

    void expectOneLineRefusal(const std::string& in, const std::string& says) {
        EXPECT_EQ(convert(in, out("refused")), 1) << in;
        EXPECT_TRUE(output_.out.empty()) << output_.out;
        EXPECT_EQ(output_.err.rfind("tavctl: convert: " + in + ": ", 0), 0u) << output_.err;
        EXPECT_NE(output_.err.find(says), std::string::npos) << output_.err;
        EXPECT_EQ(std::count(output_.err.begin(), output_.err.end(), '\n'), 1) << output_.err;
        EXPECT_FALSE(fs::exists(out("refused")));
    }

    const fixture::TempDir work_{"tavctl-formats"};
    tavctl::CommandOutput output_;
};

TEST_F(TavctlConvertFormats, EveryFormatMakesThePromptThePcmRecordingMakes) {
    ASSERT_EQ(convert(kRecordings + "/reference.wav", out("reference")), 0) << output_.err;
    const std::vector<int> reference = samplesOf(out("reference"));
    ASSERT_EQ(reference.size(), 16000u);
    for (const Recording& recording : kFormats) {
        const std::string in = kRecordings + "/" + recording.file;
        ASSERT_EQ(convert(in, out(recording.file)), 0) << recording.file << ": " << output_.err;
        EXPECT_NE(output_.out.find(recording.format), std::string::npos) << output_.out;
        const std::vector<int> prompt = samplesOf(out(recording.file));
        // Encoders add a frame or two of delay and padding; lossy ones shift
        // the level a little, never by more than an operator would hear.
        EXPECT_NEAR(static_cast<double>(prompt.size()), 16000.0, 0.15 * 8000) << recording.file;
        EXPECT_NEAR(rmsDb(prompt), rmsDb(reference), 1.5) << recording.file;
    }
}

TEST_F(TavctlConvertFormats, ARecordingCutShortIsConvertedAsFarAsItGoes) {
    for (const char* file : {"mp3.mp3", "aiff.aiff"}) {
        std::ifstream whole(fs::u8path(kRecordings + "/" + file), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(whole)),
                                std::istreambuf_iterator<char>());
        const std::string half = work_.localFile(std::string("half-") + file);
        std::ofstream(half, std::ios::binary).write(bytes.data(), bytes.size() / 2);
        ASSERT_EQ(convert(half, out(file)), 0) << file << ": " << output_.err;
        EXPECT_NEAR(static_cast<double>(samplesOf(out(file)).size()), 8000.0, 0.15 * 8000) << file;
        // And says so: it states more than it holds.
        EXPECT_NE(output_.out.find(half + ": warning: the recording states 2.0"), std::string::npos)
            << file << ": " << output_.out;
        EXPECT_NE(output_.out.find(" of it decode: it is cut short"), std::string::npos)
            << file << ": " << output_.out;
    }
}

TEST_F(TavctlConvertFormats, WhatOnlyLooksLikeARecordingIsRefusedInOneLine) {
    std::ifstream whole(fs::u8path(kRecordings + "/m4a-aac.m4a"), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(whole)),
                            std::istreambuf_iterator<char>());
    // The index of an M4A file comes after its sound: cut, it has none.
    const std::string cut = work_.localFile("cut.m4a");
    std::ofstream(cut, std::ios::binary).write(bytes.data(), bytes.size() / 2);
    const std::string text = work_.localFile("notes.mp3");
    std::ofstream(text) << "Bell: ring twice, then say the door is open.\n";
    const std::string empty = work_.localFile("empty.flac");
    std::ofstream(empty).close();
    for (const std::string& in : {cut, text}) expectOneLineRefusal(in, "tavctl converts");
    expectOneLineRefusal(empty, "is empty: it holds no recording");
}

TEST_F(TavctlConvertFormats, WhatOnlyLooksLikeOggOrAiffIsRefusedByWhatItLooksLike) {
    std::ifstream whole(fs::u8path(kRecordings + "/aiff.aiff"), std::ios::binary);
    std::vector<char> aiff((std::istreambuf_iterator<char>(whole)),
                           std::istreambuf_iterator<char>());
    const std::string note = work_.localFile("note.ogg");
    std::ofstream(note) << "OggS: ring twice, then say the door is open.\n";
    // Its header ends before the chunk that states its format.
    const std::string headless = work_.localFile("headless.aiff");
    std::ofstream(headless, std::ios::binary).write(aiff.data(), 16);
    expectOneLineRefusal(note, "looks like an Ogg file but does not decode as one");
    expectOneLineRefusal(headless, "looks like an AIFF file but does not decode as one");
}

}  // namespace
