// tavctl check over a table of WAV files made here: what it says is sent,
// which flags it raises, and its exit status, as text and as JSON.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "command_folder.h"
#include "commands.h"
#include "test_fixtures.h"
#include "wav_fixtures.h"
#include "wav_maker.h"

namespace {

using wavefix::Bytes;

// The file with the format fields of its "fmt " chunk replaced.
Bytes withFormat(Bytes file, uint32_t rate, uint16_t bits, uint16_t channels,
                 uint16_t encoding = 1) {
    // Writes the value low byte first, as WAV fields are stored: a rate of 44100 (0xAC44) becomes
    // 44 AC 00 00.
    const auto put = [&](size_t at, uint32_t value, int size) {
        for (int i = 0; i < size; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    // The offsets hold only while "fmt " is the first chunk: 12 bytes of RIFF header and 8 of
    // chunk header put its fields at 20.
    put(20, encoding, 2);
    put(22, channels, 2);
    put(24, rate, 4);
    // The byte rate and, below it, the frame size are derived so that the header agrees with
    // itself: 44100 Hz, 16-bit stereo gives 176400 bytes a second and 4 bytes a frame.
    put(28, rate * channels * bits / 8, 4);
    put(32, channels * bits / 8, 2);
    put(34, bits, 2);
    return file;
}

// In the plain shape the data tag stands at offset 36. Changing the case of one letter is enough,
// since the tag is matched exactly.
Bytes noTag() {
    Bytes file = wavefix::wav(wavefix::samples(500, 1));
    file[36] = 'D';  // "Data": no tag any more
    return file;
}

// Empty flags mean that exit status 0 is expected. A `sent` of 0 means that the test looks for no
// "bytes sent" text.
struct CheckCase {
    const char* name;
    bool exists;
    Bytes contents;
    std::vector<std::string> flags;  // codes, in order
    uint32_t sent;
};

// Other tests pick cases by position, 0 for the good file and 3 for the cut one, so new cases
// belong at the end. The count sent follows the length stated after the first "data" found: 3000
// although only 1000 bytes are there, and 16 when a LIST chunk mentions the tag before the real
// one. The 16-bit stereo case raises no "cut", as its data is still only 1000 bytes long.
std::vector<CheckCase> checkCases() {
    wavefix::WavShape statesMore;
    statesMore.statesOwnLength = false;
    statesMore.statedLength = 3000;
    const Bytes small = wavefix::samples(1000, 2);
    return {
        {"8000 Hz 8-bit mono PCM", true, wavefix::wav(small), {}, 1000},
        {"44.1 kHz 16-bit stereo",
         true,
         withFormat(wavefix::wav(small), 44100, 16, 2),
         {"format"},
         1000},
        {"mu-law", true, withFormat(wavefix::wav(small), 8000, 8, 1, 7), {"format"}, 1000},
        {"over 65535 data bytes", true, wavefix::wav(wavefix::samples(70000, 3)), {"cut"}, 65535},
        {"stated data past the end", true, wavefix::wav(small, statesMore), {"short"}, 3000},
        {"no data tag", true, noTag(), {"no-tag"}, 0},
        {"tag inside a LIST chunk",
         true,
         wavefix::wav(small, {wavefix::listChunkMentioningData({16, 0, 0, 0}), true, 0}),
         {},
         16},
        {"empty file", true, {}, {"refused"}, 0},
        {"one byte over the largest file", true, Bytes(786433, 0), {"refused"}, 0},
        {"missing file", false, {}, {"unreadable"}, 0},
    };
}

class TavctlCheck : public tavctltest::CommandFolderTest {
protected:
    TavctlCheck() : CommandFolderTest("tavctl-check-") {}

    // The index in the name lets the files of several cases stand side by side for one command.
    // For a missing file the path is returned with nothing written. A failed write is only an
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    std::string place(const CheckCase& c, size_t index) {
        const std::string path = work_ + "/prompt" + std::to_string(index) + ".wav";
        if (c.exists) {
            EXPECT_TRUE(wavefix::writeFile(path, c.contents)) << path;
        }
        return path;
    }
};

TEST_F(TavctlCheck, EachFileGetsItsFlagsAndTheExitStatusFollows) {
    const std::vector<CheckCase> cases = checkCases();
    for (size_t i = 0; i < cases.size(); ++i) {
        const CheckCase& c = cases[i];
        const std::string path = place(c, i);
        const int status = run({"check", path});
        EXPECT_EQ(status, c.flags.empty() ? 0 : 1) << c.name << "\n" << output_.out;
        EXPECT_TRUE(output_.err.empty()) << c.name << ": " << output_.err;
        std::vector<std::string> raised;
        size_t at = 0;
        // A flag line reads "  ! code: message". Stepping 4 past the marker and cutting at the
        // next colon leaves the code, so "  ! cut: states" yields "cut". Comparing whole lists
        // also checks the order and catches extra flags.
        while ((at = output_.out.find("  ! ", at)) != std::string::npos) {
            at += 4;
            raised.push_back(output_.out.substr(at, output_.out.find(':', at) - at));
        }
        EXPECT_EQ(raised, c.flags) << c.name << "\n" << output_.out;
        if (c.sent > 0) {
            // The leading comma and space anchor the number, so that 1000 is not found inside a
            // larger one such as 21000.
            EXPECT_NE(output_.out.find(", " + std::to_string(c.sent) + " bytes sent"),
                      std::string::npos)
                << c.name << "\n"
                << output_.out;
        }
    }
}

TEST_F(TavctlCheck, FlagLinesSayWhatToDo) {
    const std::vector<CheckCase> cases = checkCases();
    std::vector<std::string> arguments = {"check"};
    for (size_t i = 0; i < cases.size(); ++i) arguments.push_back(place(cases[i], i));
    // The folder is the eleventh argument. Two of the ten cases raise no flag, so the eight others
    // and the folder make the 9 flagged in the closing line. The 8.19 s is 65535 bytes at 8000 a
    // second.
    arguments.push_back(work_);
    EXPECT_EQ(run(arguments), 1);
    for (const char* advice :
         {"the terminal plays it as noise. Convert it (tavctl convert IN OUT).",
          "only the first 65535 (8.19 s) are sent. Shorten it to at most 8.19 s.",
          "the slot is sent empty", "the dialog refuses it", "cannot be read (",
          "is 786433 bytes, more than the 786432 a slot takes",
          "format 44100 Hz, 16-bit signed, stereo, PCM", "  ! unreadable: is a folder",
          "11 files, 9 flagged"}) {
        EXPECT_NE(output_.out.find(advice), std::string::npos) << advice << "\n" << output_.out;
    }
}

// The first bytes of a file in another container, then filler holding a
// chance "data" with a large length after it, as such files often do.
Bytes foreign(const Bytes& start) {
    // The bytes after the chance tag read, low byte first, as 0x00FFFFF0 = 16777200. That is over
    // the 65535 sent and far past the end of the file, which is why these files raise both "cut"
    // and "short" besides "format".
    Bytes filler(3000, 0x5A);
    const Bytes chance = {'d', 'a', 't', 'a', 0xF0, 0xFF, 0xFF, 0x00};
    std::copy(chance.begin(), chance.end(), filler.begin() + 1000);
    return wavefix::concat(start, filler);
}

// The length is passed in because several starts hold zero bytes: "OggS\0\x02" is 6 bytes long,
// but a string search for the end would stop at 4.
Bytes tagged(const char* start, size_t length) { return foreign(Bytes(start, start + length)); }

// `shorten` works one way only: when false, the test demands that such advice is absent; when
// true, nothing extra is checked and `says` has to name the text.
struct AdviceCase {
    const char* name;
    Bytes contents;
    std::vector<std::string> flags;  // codes, in order
    std::vector<std::string> says;   // texts each found in the output
    bool shorten;                    // "Shorten" and "Save the file again" may appear
};

TEST_F(TavctlCheck, AdviceFitsWhatTheFileIs) {
    // Makes a real recording and returns its bytes. Each call overwrites the same made.wav, which
    // is harmless because the contents are in memory before the next call. A nonzero `keep` cuts
    // the bytes off there, while the header goes on stating the full length.
    const auto recording = [this](uint32_t rate, uint16_t bits, uint16_t channels, double seconds,
                                  size_t keep = 0) {
        wavmake::Format format;
        format.rate = rate;
        format.bits = bits;
        format.channels = channels;
        const std::string path = work_ + "/made.wav";
        // The writer takes frames, not bytes: 3 s at 44100 Hz are 132300 frames, and at 4 bytes
        // each they give the 529200 data bytes expected below.
        EXPECT_TRUE(wavmake::writeWav(path, format, static_cast<uint64_t>(seconds * rate),
                                      wavmake::sine(440, 0.5, rate)));
        std::ifstream file(path, std::ios::binary);
        Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (keep > 0) bytes.resize(keep);
        return bytes;
    };
    // These are the shared pieces of advice. `fit` and `saveAndConvert` stop in mid-sentence, so
    // that a case can append its own ending or leave it open.
    const std::string convert = "Convert it (tavctl convert IN OUT).";
    const std::string fit = "Convert it (tavctl convert --fit IN OUT), or shorten it";
    const std::string saveAndConvert = "Save it as a WAV file, then convert it (tavctl convert";
    // Whether shortening is advised depends on the playing time, not on the bytes. 3 s of 44.1 kHz
    // stereo are far over 65535 bytes but need only 24000 at 8 kHz, 8-bit mono, so converting is
    // enough. 10 s would still need 80000, hence --fit or a shorter recording. The 20 s file has
    // 1764000 data bytes, over the slot's limit, and is refused with no other flag. FLAC is built
    // without the chance tag, so it gets "no-tag" in place of "cut" and "short".
    const std::vector<AdviceCase> cases = {
        {"3 s 44.1 kHz stereo",
         recording(44100, 16, 2, 3.0),
         {"cut", "format"},
         {"cut: states 529200 data bytes (3.00 s as recorded); only the first 65535 are sent. " +
              convert,
          "the terminal plays it as noise. " + convert},
         false},
        {"10 s 22.05 kHz 8-bit mono",
         recording(22050, 8, 1, 10.0),
         {"cut", "format"},
         {"(10.00 s as recorded)", fit + ": at 10.00 s it is longer than the 8.19 s"},
         true},
        {"20 s 44.1 kHz, too large for a slot",
         recording(44100, 16, 1, 20.0),
         {"refused"},
         {"the dialog refuses it. " + fit},
         true},
        {"3 s 44.1 kHz stereo, its end lost",
         recording(44100, 16, 2, 3.0, 40000),
         {"cut", "short", "format"},
         {"they are sent as zeros. " + convert},
         false},
        {"8 kHz 8-bit mono over 65535 bytes",
         wavefix::wav(wavefix::samples(70000, 3)),
         {"cut"},
         {"(8.75 s); only the first 65535 (8.19 s) are sent. Shorten it to at most 8.19 s."},
         true},
        {"MP3 with a tag",
         tagged("ID3\x04\0\0", 6),
         {"cut", "short", "format"},
         {"format: is an MP3 file, not a WAV file", "cut: states 16777200 data bytes; only",
          convert},
         false},
        {"MP3 frame",
         tagged("\xFF\xFB\x90\x64", 4),
         {"cut", "short", "format"},
         {"is an MP3 file, not a WAV file"},
         false},
        {"M4A",
         tagged("\0\0\0\x20"
                "ftypM4A ",
                12),
         {"cut", "short", "format"},
         {"is an M4A file, not a WAV file"},
         false},
        {"Ogg",
         tagged("OggS\0\x02", 6),
         {"cut", "short", "format"},
         {"is an Ogg file, not a WAV file"},
         false},
        {"FLAC",
         Bytes{'f', 'L', 'a', 'C', 0, 0, 0, 34, 0x41, 0x41},
         {"no-tag", "format"},
         {"is a FLAC file, not a WAV file", "stays silent. " + convert},
         false},
        {"AIFF",
         tagged("FORM\0\0\x10\0AIFF", 12),
         {"cut", "short", "format"},
         {"is an AIFF file, not a WAV file"},
         false},
        {"AIFF-C",
         tagged("FORM\0\0\x10\0AIFC", 12),
         {"cut", "short", "format"},
         {"is an AIFF file, not a WAV file"},
         false},
        {"text",
         tagged("just text", 9),
         {"cut", "short", "format"},
         {"format: is not a WAV file: the terminal cannot play it. " + saveAndConvert},
         false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const AdviceCase& c = cases[i];
        // The name has no extension, so the file type can be told only from the contents.
        const std::string path = work_ + "/advice" + std::to_string(i);
        // Stops the test here, since without the file the run below would judge something else.
        ASSERT_TRUE(wavefix::writeFile(path, c.contents)) << c.name;
        EXPECT_EQ(run({"check", path}), 1) << c.name;
        std::vector<std::string> raised;
        for (size_t at = 0; (at = output_.out.find("  ! ", at)) != std::string::npos;) {
            at += 4;
            raised.push_back(output_.out.substr(at, output_.out.find(':', at) - at));
        }
        EXPECT_EQ(raised, c.flags) << c.name << "\n" << output_.out;
        for (const std::string& text : c.says) {
            EXPECT_NE(output_.out.find(text), std::string::npos) << c.name << ": " << text << "\n"
                                                                 << output_.out;
        }
        if (!c.shorten) {
            // "s);" ends a plain playing time, as in "(8.75 s); only", which is right just for a
            // file already in the terminal's format. Others must say "(3.00 s as recorded)", which
            // does not contain it.
            for (const char* wrong : {"Shorten", "Save the file again", "s);"}) {
                EXPECT_EQ(output_.out.find(wrong), std::string::npos)
                    << c.name << ": " << wrong << "\n"
                    << output_.out;
            }
        }
    }
}

// A sparse file of 4 GiB and 100 bytes, a good prompt at its start: judged by
// the low 32 bits of its length it would pass as 100 bytes.
TEST_F(TavctlCheck, AFileBeyondFourGibiBytesIsRefusedWhateverItsLowBits) {
    const std::string path = work_ + "/huge.wav";
    // 44 header bytes and 56 samples make exactly 100 bytes, the low 32 bits of the length set
    // below. A check that dropped the high bits would see a complete, good prompt.
    ASSERT_TRUE(wavefix::writeFile(path, wavefix::wav(wavefix::samples(56, 5))));
    std::error_code failure;
    std::filesystem::resize_file(path, 0x100000064ull, failure);
    // A file system that cannot hold such a file skips the test rather than failing it.
    if (failure) GTEST_SKIP() << "no sparse file here: " << failure.message();
    EXPECT_EQ(run({"check", path}), 1) << output_.out;
    EXPECT_NE(output_.out.find("  ! refused: "), std::string::npos) << output_.out;
    // A refused file must not also claim that something is sent.
    EXPECT_EQ(output_.out.find("bytes sent"), std::string::npos) << output_.out;
}

// Exactly six files are taken as one per slot, in slot order, so the labels are slot names. The
// first must open the output and "Bell" must start a line, which rules out a match inside a
// message or path.
TEST_F(TavctlCheck, SixFilesAreNamedBySlot) {
    const CheckCase good = checkCases()[0];
    std::vector<std::string> arguments = {"check"};
    for (size_t i = 0; i < 6; ++i) arguments.push_back(place(good, i));
    EXPECT_EQ(run(arguments), 0) << output_.out;
    EXPECT_EQ(output_.out.find("Pass Error: "), 0u) << output_.out;
    EXPECT_NE(output_.out.find("\nBell: "), std::string::npos) << output_.out;
    EXPECT_NE(output_.out.find("6 files, none flagged"), std::string::npos) << output_.out;
}

TEST_F(TavctlCheck, JsonCarriesTheSameFindings) {
    const std::vector<CheckCase> cases = checkCases();
    // The files are made in the opposite order to the arguments, and the output has to follow the
    // arguments: the good file comes first.
    const std::string cut = place(cases[3], 3);
    const std::string good = place(cases[0], 0);
    EXPECT_EQ(run({"check", "--json", good, cut}), 1);
    const std::string& json = output_.out;
    // Position 0 shows that no text precedes the JSON. Two files are not a full set of slots, so
    // "slot" is null.
    EXPECT_EQ(json.find("{\"files\":[{\"path\":\"" + good + "\",\"slot\":null,"), 0u) << json;
    EXPECT_NE(json.find("\"dataTag\":true,\"tagOffset\":36,\"statedBytes\":70000,"
                        "\"sentBytes\":65535,"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"format\":{\"stated\":true,\"sampleRate\":8000,\"bits\":8,\"channels\":1,"
                        "\"encoding\":\"PCM\"},\"flags\":[]"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"flags\":[{\"code\":\"cut\",\"message\":\"states 70000 data bytes"),
              std::string::npos)
        << json;
    // Sent and recorded time differ for a cut file: 65535 / 8000 gives 8.192 s, while all 70000
    // bytes would last 8.750 s.
    EXPECT_NE(json.find("\"seconds\":8.192,\"fileType\":\"WAV\",\"recordedSeconds\":8.750,"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("],\"flagged\":1}\n"), std::string::npos) << json;
}

TEST_F(TavctlCheck, UsageErrorsAreOneLineWithStatusTwo) {
    // In turn: no file, an unknown option, an unknown command, no command at all, and a value for
    // an option that takes none.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"check"},
                                               {"check", "--jsn", "a.wav"},
                                               {"chek", "a.wav"},
                                               {},
                                               {"check", "--json=yes", "a.wav"}}) {
        EXPECT_EQ(run(arguments), 2);
        EXPECT_TRUE(output_.out.empty());
        EXPECT_EQ(output_.err.find("tavctl: "), 0u) << output_.err;
        // The first line break being the last character proves a single, ended line. The check
        // above is needed too: on empty text both sides would be npos and this one would pass.
        EXPECT_EQ(output_.err.find('\n'), output_.err.size() - 1) << output_.err;
    }
}

// Every command is in the overview, and every option a command takes is in its help.
TEST_F(TavctlCheck, HelpDocumentsEveryCommandAndOption) {
    EXPECT_EQ(run({"--help"}), 0);
    // Copied, because each later run replaces output_.
    const std::string overview = output_.out;
    for (const tavctl::Command& command : tavctl::allCommands()) {
        // The spaces on both sides make the name a separate entry, so a command whose name is only
        // part of another word is not taken as listed.
        EXPECT_NE(overview.find(std::string("  ") + command.name + " "), std::string::npos)
            << command.name;
        EXPECT_EQ(run({command.name, "--help"}), 0);
        EXPECT_EQ(output_.out, command.help);
        for (const tavctl::OptionRule& option : command.options) {
            EXPECT_NE(output_.out.find(option.name), std::string::npos)
                << command.name << " " << option.name;
        }
    }
    EXPECT_EQ(run({"check", "--help"}), 0);
    // The flag codes are not options, so the loop over the option rules does not cover them. A new
    // code has to be added to this list by hand.
    for (const char* code : {"unreadable", "refused", "no-tag", "cut", "short", "format"}) {
        EXPECT_NE(output_.out.find(code), std::string::npos) << code;
    }
}

}  // namespace
