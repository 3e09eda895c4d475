// What keeps a write from doing harm, against real termsim processes:
// prompts the terminal would play as noise or silence are refused before any
// terminal is touched, a dry run reports each terminal and writes nothing,
// and a backup folder is written back byte for byte by "restore".
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "site_fixture.h"
#include "test_fixtures.h"
#include "wav_fixtures.h"
#include "wave_package.h"

namespace {

using termsim::LinkKind;
using wavefix::Bytes;

using tavctltest::fileBytes;

// The file with its "fmt " chunk stating 44100 Hz 16-bit stereo PCM.
Bytes stereo44k(Bytes file) {
    // The value goes in lowest byte first, as WAV stores its numbers. The lambda captures `file`
    // by reference, but that is the function's own copy, so the caller's bytes stay as they were.
    // Nothing checks the length: the file must hold at least 36 bytes.
    const auto put = [&](size_t at, uint32_t value, int size) {
        for (int i = 0; i < size; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    // The offsets hold for a "fmt " chunk that directly follows the 12-byte RIFF header: its tag
    // and size take bytes 12 to 19 and its fields start at 20, so the channel count is at 22. The
    // fields must agree with each other: 2 channels of 16 bits make 4 bytes a frame, and 44100
    // frames a second make 176400 bytes a second. The samples and chunk sizes are left alone, so
    // only the stated format changes.
    put(22, 2, 2);
    put(24, 44100, 4);
    put(28, 44100 * 4, 4);
    put(32, 4, 2);
    put(34, 16, 2);
    return file;
}

// It opens with FLAC's own marker where a WAV file has "RIFF", which is why its case expects
// "no-tag".
Bytes flac() { return wavefix::concat({'f', 'L', 'a', 'C', 0, 0, 0, 34}, Bytes(4000, 0x41)); }

// The shape's stated length is set by hand to 3000 instead of being taken from the samples, of
// which only 1000 are asked for. The case that uses this file expects the code "short".
Bytes statesMoreThanItHolds() {
    wavefix::WavShape shape;
    shape.statesOwnLength = false;
    shape.statedLength = 3000;
    return wavefix::wav(wavefix::samples(1000, 4), shape);
}

// The fixture gives each test six usable prompts, so a test that wants a refusal must spoil a slot
// itself. Terminals start with a package the test chooses, so "nothing was written" can be checked
// by comparing the stored bytes with it.
class TavctlWriteSafety : public tavctltest::SiteTest {
protected:
    void SetUp() override { makeSite("tavctl-safety-", {700, 800, 900, 1000, 1100, 1200}, 0); }

    // The order of the calls matters to tests that index `terminals_`: the first terminal started
    // is number 0.
    termsim::TerminalUnderTest& start(const std::string& name, LinkKind kind,
                                      const std::vector<std::string>& options,
                                      const Bytes& previous) {
        return startTerminal(name, kind, options, &previous);
    }

    // A terminals file of `lines` ("ADDRESS NAME").
    std::string siteFile(const std::string& lines, const std::string& name = "site.txt") {
        // A test that needs two terminals files at once must name the second one, as both would
        // otherwise be "site.txt".
        return writeSiteFile(name, lines);
    }

    int run(const std::vector<std::string>& arguments) { return runTavctl(arguments); }

    int write(const std::vector<std::string>& arguments) { return runWrite(arguments); }

    // Finds a terminal by its name and the two spaces after it, and returns the rest of that line,
    // or "" when the name is not there. The first match counts, so no name in a test may be the
    // ending of another one.
    std::string reportOf(const std::string& name) const {
        const size_t at = output_.out.find(name + "  ");
        if (at == std::string::npos) return "";
        return output_.out.substr(at, output_.out.find('\n', at) - at);
    }

    // True when the terminal saw no request at all.
    static bool untouched(const termsim::TerminalUnderTest& terminal) {
        return terminal.requestSummaries().empty();
    }
};

// Each bad file is tried alone first, so its message can be tied to one slot, then all four
// together, then with --force. Exit code 2 marks a refusal before the run, unlike the 1 of a run
// in which a terminal failed.
TEST_F(TavctlWriteSafety, RefusesPromptsTheTerminalCannotPlayUnlessForced) {
    const Bytes previous = termsim::makePackage({300, 0, 200, 0, 0, 100}, 9);
    termsim::TerminalUnderTest& terminal = start("gate-1", LinkKind::Tcp, {}, previous);
    struct Case {
        size_t slot;
        const char* label;
        Bytes contents;
        const char* code;
    };
    // The slot is the index into `prompts_`, and the label is the name the error message must give
    // that slot.
    const Case cases[] = {
        {0, "Pass Error", stereo44k(wavefix::wav(wavefix::samples(4000, 1))), "format"},
        {1, "FP Error", flac(), "no-tag"},
        {3, "Reverify", wavefix::wav(wavefix::samples(70000, 3)), "cut"},
        {5, "Bell", statesMoreThanItHolds(), "short"},
    };
    // Put back after each round, so that only one prompt is bad at a time.
    const std::vector<std::string> good = prompts_;
    for (const Case& c : cases) {
        // The path depends only on the slot, so the later loop can point at the same files again
        // without writing them a second time.
        prompts_[c.slot] = work_ + "/bad-" + std::to_string(c.slot) + ".wav";
        ASSERT_TRUE(wavefix::writeFile(prompts_[c.slot], c.contents));
        EXPECT_EQ(write({"--terminal", terminal.address()}), 2) << c.code << output_.out;
        EXPECT_NE(output_.err.find(std::string("tavctl: write: ") + c.label + ": " +
                                   prompts_[c.slot] + ": " + c.code + ": "),
                  std::string::npos)
            << output_.err;
        EXPECT_NE(output_.err.find("--force"), std::string::npos) << output_.err;
        EXPECT_EQ(output_.out, "") << c.code;
        prompts_ = good;
    }
    // All four at once: one line each, and the terminal never heard of them.
    for (const Case& c : cases)
        prompts_[c.slot] = work_ + "/bad-" + std::to_string(c.slot) + ".wav";
    EXPECT_EQ(write({"--terminal", terminal.address()}), 2);
    for (const Case& c : cases) {
        EXPECT_NE(output_.err.find(std::string(c.label) + ": " + prompts_[c.slot]),
                  std::string::npos)
            << output_.err;
    }
    // This covers the five refused writes so far, and must come before the --force run, which does
    // reach the terminal.
    EXPECT_TRUE(untouched(terminal));
    EXPECT_EQ(fileBytes(terminal.storePath("package.bin")), previous);

    // The dialog would write them; so does --force.
    EXPECT_EQ(write({"--force", "--terminal", terminal.address()}), 0)
        << output_.out << output_.err;
    EXPECT_NE(output_.out.find("\n1 of 1 terminals committed\n"), std::string::npos) << output_.out;
    EXPECT_NE(fileBytes(terminal.storePath("package.bin")), previous);
}

// Five terminals in different states share one run, so a failing one must not keep the others from
// being reported. Since a dry run may still ask a terminal questions, the test looks for write
// requests and changed packages instead of expecting no requests.
TEST_F(TavctlWriteSafety, DryRunReportsEachTerminalAndWritesNothing) {
    const Bytes previous = termsim::makePackage({300, 0, 200, 0, 0, 100}, 9);
    struct SiteTerminal {
        const char* name;
        LinkKind kind;
        std::vector<std::string> options;
        const char* report;  // from after the address on
    };
    // The order is relied on below: `terminals_[2]` is the one held busy and `terminals_[3]` the
    // one stopped. The revision 257 is 0x0101, while gate-1 reports 0x0102.
    const SiteTerminal site[] = {
        {"gate-1", LinkKind::Tcp, {}, "ready  "},
        {"old-model",
         LinkKind::Tcp,
         {"--hw-revision", "257"},
         "FAILED at hardware-check: the terminal stores no prompts"},
        {"busy", LinkKind::Tcp, {}, "FAILED at open: busy with another client"},
        {"gone", LinkKind::Tcp, {}, "FAILED at open: "},
        {"canteen", LinkKind::Serial, {}, "ready  "},
    };
    std::string lines;
    for (const SiteTerminal& terminal : site) {
        lines += start(terminal.name, terminal.kind, terminal.options, previous).address() + " " +
                 terminal.name + "\n";
    }
    std::string error;
    // The link must stay in scope until the end of the test: it is what makes this terminal busy
    // for the dry run.
    const std::unique_ptr<proto::Link> holder = terminals_[2]->connect(error);
    ASSERT_TRUE(holder) << error;
    // Stopped only after its address has gone into `lines`, so the site still lists it but nothing
    // answers there.
    terminals_[3]->process().stop();

    // The exit code is 1 because three of the five terminals cannot be written.
    EXPECT_EQ(
        write({"--dry-run", "--jobs", "2", "--busy-wait", "500", "--terminals", siteFile(lines)}),
        1)
        << output_.out << output_.err;
    // The lines stand in columns: each address padded to the longest.
    size_t widest = 0;
    for (const auto& terminal : terminals_) widest = std::max(widest, terminal->address().size());
    for (size_t i = 0; i < std::size(site); ++i) {
        std::string address = terminals_[i]->address();
        address.resize(widest, ' ');
        EXPECT_NE(reportOf(site[i].name).find(address + "  " + site[i].report), std::string::npos)
            << site[i].name << ": " << output_.out;
        EXPECT_EQ(fileBytes(terminals_[i]->storePath("package.bin")), previous) << site[i].name;
        for (const std::string& request : terminals_[i]->requestSummaries()) {
            EXPECT_EQ(request.find("write"), std::string::npos) << site[i].name << ": " << request;
        }
    }
    EXPECT_NE(reportOf("gate-1").find("hardware 0x0102, wave support 2"), std::string::npos)
        << output_.out;
    // A ready terminal's line foresees its steps on its line.
    EXPECT_NE(reportOf("gate-1").find("; round trip "), std::string::npos) << output_.out;
    EXPECT_NE(reportOf("gate-1").find(" ms: backup about "), std::string::npos) << output_.out;
    // The two ready ones are gate-1 and canteen, so both a TCP and a serial terminal pass.
    EXPECT_NE(output_.out.find("\n2 of 5 terminals ready; nothing was written\n"),
              std::string::npos)
        << output_.out;
}

// The backup of a terminal that holds fewer than six prompts goes back byte
// for byte, one terminal from its folder or each from ROOT/NAME.
TEST_F(TavctlWriteSafety, RestoresWhatABackupHeld) {
    // The two packages fill different slots, 0 and 5 against 1 and 4, so a restore that mixed up
    // the folders would show.
    const Bytes olds[] = {termsim::makePackage({500, 0, 0, 0, 0, 70}, 3),
                          termsim::makePackage({0, 900, 0, 0, 40, 0}, 7)};
    termsim::TerminalUnderTest& first = start("gate-1", LinkKind::Tcp, {}, olds[0]);
    termsim::TerminalUnderTest& second = start("gate-2", LinkKind::Serial, {}, olds[1]);
    const std::string site =
        siteFile(first.address() + " gate-1\n" + second.address() + " gate-2\n");
    const std::string backup = work_ + "/backup";
    ASSERT_EQ(write({"--terminals", site, "--backup", backup}), 0) << output_.out << output_.err;
    const Bytes written = fileBytes(first.storePath("package.bin"));
    // Without this difference the restore checks below would pass even if restore did nothing.
    ASSERT_NE(written, olds[0]);

    EXPECT_EQ(run({"restore", "--dry-run", "--terminal", first.address(), backup + "/gate-1"}), 0)
        << output_.out << output_.err;
    // The dry run must leave the new prompts in place, not the backup's.
    EXPECT_EQ(fileBytes(first.storePath("package.bin")), written);

    EXPECT_EQ(run({"restore", "--terminal", first.address(), backup + "/gate-1"}), 0)
        << output_.out << output_.err;
    EXPECT_EQ(fileBytes(first.storePath("package.bin")), olds[0]);
    EXPECT_NE(output_.out.find("\n1 of 1 terminals committed\n"), std::string::npos) << output_.out;

    // Puts the new prompts on both terminals again, so the next restore has work to do on gate-1
    // too. It is run without --backup, so the folder keeps the old packages.
    ASSERT_EQ(write({"--terminals", site}), 0) << output_.out << output_.err;
    EXPECT_EQ(run({"restore", "--terminals", site, "--from", backup, "--json"}), 0)
        << output_.out << output_.err;
    EXPECT_EQ(fileBytes(first.storePath("package.bin")), olds[0]);
    EXPECT_EQ(fileBytes(second.storePath("package.bin")), olds[1]);
    // Position 0 means the JSON is the first thing on standard output, with no report text ahead
    // of it.
    EXPECT_EQ(output_.out.find("{\"command\":\"restore\",\"terminals\":[{\"name\":\"gate-1\""), 0u)
        << output_.out;
}

TEST_F(TavctlWriteSafety, RestoreRefusesABadFolderBeforeTouchingAnyTerminal) {
    const Bytes previous = termsim::makePackage({500, 0, 0, 0, 0, 70}, 3);
    termsim::TerminalUnderTest& terminal = start("gate-1", LinkKind::Tcp, {}, previous);
    termsim::TerminalUnderTest& other = start("gate-2", LinkKind::Tcp, {}, previous);
    const std::string root = work_ + "/root";
    // One byte short of a good package. It belongs to gate-2 while gate-1's is sound, so a restore
    // that checked each folder only when its turn came would already have touched gate-1.
    Bytes malformed = previous;
    malformed.pop_back();
    ASSERT_TRUE(std::filesystem::create_directories(root + "/gate-1"));
    ASSERT_TRUE(std::filesystem::create_directories(root + "/gate-2"));
    ASSERT_TRUE(wavefix::writeFile(root + "/gate-1/package.bin", previous));
    ASSERT_TRUE(wavefix::writeFile(root + "/gate-2/package.bin", malformed));
    const std::string both =
        siteFile(terminal.address() + " gate-1\n" + other.address() + " gate-2\n");
    // gate-3 has no folder under the root, though its address is that of a running terminal.
    const std::string third =
        siteFile(terminal.address() + " gate-1\n" + other.address() + " gate-3\n", "third.txt");
    const std::string address = terminal.address();
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string says;
    };
    // The first three cases fail on what the folders hold or lack, the last three on the arguments
    // alone. All must end with exit code 2 and empty standard output.
    const Case cases[] = {
        {"malformed package", {"--terminals", both, "--from", root}, "not a well-formed package"},
        {"missing ROOT/NAME", {"--terminals", third, "--from", root}, root + "/gate-3"},
        {"missing folder", {"--terminal", address, work_ + "/nowhere"}, work_ + "/nowhere"},
        {"no folder", {"--terminal", address}, "give the backup folder"},
        {"no --from", {"--terminals", both}, "--from ROOT"},
        {"--from with --terminal", {"--terminal", address, "--from", root}, "--from ROOT"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.begin(), "restore");
        EXPECT_EQ(run(arguments), 2) << c.name;
        EXPECT_EQ(output_.err.find("tavctl: restore: "), 0u) << c.name << ": " << output_.err;
        EXPECT_NE(output_.err.find(c.says), std::string::npos) << c.name << ": " << output_.err;
        EXPECT_EQ(output_.out, "") << c.name;
    }
    EXPECT_TRUE(untouched(terminal));
    EXPECT_TRUE(untouched(other));
}

// One terminal under two spellings of its host would be written twice at
// once: refused before any terminal is touched, given either way.
TEST_F(TavctlWriteSafety, OneTerminalUnderTwoSpellingsIsRefused) {
    const Bytes previous = termsim::makePackage({300, 0, 200, 0, 0, 100}, 9);
    termsim::TerminalUnderTest& terminal = start("gate", LinkKind::Tcp, {}, previous);
    const std::string port = std::to_string(terminal.process().port());
    for (const char* other : {"localhost", "127.1"}) {
        EXPECT_EQ(write({"--terminal", "127.0.0.1:" + port, "--terminal",
                         std::string(other) + ":" + port}),
                  2)
            << other << ": " << output_.out;
        EXPECT_NE(output_.err.find(") are one terminal: their hosts are one address"),
                  std::string::npos)
            << output_.err;
        const std::string site =
            siteFile("127.0.0.1:" + port + " gate-a\n" + other + ":" + port + " gate-b\n");
        // The same pair now comes from a terminals file, where the message must give the names as
        // well, so that the operator can find both lines.
        EXPECT_EQ(write({"--terminals", site}), 2) << other << ": " << output_.out;
        EXPECT_NE(output_.err.find("\"gate-a\" (127.0.0.1:" + port + ") and \"gate-b\""),
                  std::string::npos)
            << output_.err;
    }
    // Checked once at the end, it covers all four refused writes: two spellings, each given both
    // ways.
    EXPECT_TRUE(untouched(terminal));
}

}  // namespace
