// tavctl status against real termsim terminals: each says which package it
// holds, in one round trip where it answers the identity read and by its
// package read whole where it does not; given the package wanted (six
// prompts, a package.bin or each terminal's backup) a line tells whether it
// holds that one and what a write would send it, which the write that
// follows then sends; without one the site is summed up by package. No
// terminal is changed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "site_fixture.h"
#include "test_fixtures.h"
#include "wav_fixtures.h"
#include "wave_package.h"

namespace {

using tavctltest::fileBytes;
using termsim::LinkKind;
using wavefix::Bytes;

// The keyed terminal and tavctl get this same text through one key file, so both sides work from
// the same passphrase.
constexpr char kPassphrase[] = "slate river morning";

// A test starts its terminals first and then runs tavctl in status or write. It reads the exit
// code from the return value and the text from output_, and afterwards looks into the terminals'
// own stores for the requests they logged and the package they hold. Terminals are found by their
// index in terminals_, so the order in which they are started matters to the checks.
class TavctlStatus : public tavctltest::SiteTest {
protected:
    // The six sizes are the slots' data in slot order and add up to 4000 bytes, the 4.0 kB a write
    // is said to send to an empty terminal. The third slot has size 0, so offsets into later slots
    // pass over it. Changing a size changes the offsets in other() and the byte counts expected
    // below.
    void SetUp() override { makeSite("tavctl-status-", {700, 800, 0, 900, 1000, 600}, 11); }

    // The prompts wanted with the second slot (FP Error) and the fifth
    // (Card Error) of other sounds.
    Bytes other() const {
        // One byte is flipped in each of two slots and no length changes, so a comparison by size
        // alone would find this package equal to expected_.
        Bytes package = expected_;
        // The slots' data follow the header back to back, so the second slot starts 700 bytes
        // after it.
        const size_t fpError = proto::wavepkg::kHeaderSize + 700;
        // The fifth slot starts after the second (800), the empty third (0) and the fourth (900),
        // which is 2400 bytes after the header.
        const size_t cardError = fpError + 800 + 900;
        package[fpError + 10] ^= 0x5A;
        package[cardError + 3] ^= 0x5A;
        // expected_ itself stays as it was, since only the copy was altered.
        return package;
    }

    // It may be called more than once in a test: the same file is written again with the same
    // text, so a terminal started with the earlier path still has its key.
    std::string keyFile() {
        const std::string path = writeSiteFile("site.key", std::string(kPassphrase) + "\n");
        // Only the owner may read or write the key file. A failure here is reported but does not
        // stop the test, as a method that returns a value cannot use ASSERT.
        EXPECT_EQ(::chmod(path.c_str(), 0600), 0);
        return path;
    }

    // A site of every kind of terminal; its terminals file.
    std::string startSite() {
        // The table below keeps a pointer to this package, so it must live until the last terminal
        // has been started.
        const Bytes different = other();
        struct Terminal {
            const char* name;
            std::vector<std::string> options;
            const Bytes* held;
        };
        // The key file must exist before the keyed terminal starts, as its path is among that
        // terminal's options.
        const std::string key = keyFile();
        // The tests rely on this order: index 0 holds the package wanted, 1 the altered one, 2
        // none, 3 is the old terminal, 4 needs the key, and the last is the one that is stopped. A
        // null package means the terminal starts without one.
        const Terminal site[] = {
            {"gate-same", {}, &expected_},
            {"gate-other", {"--offer-features", "7"}, &different},
            {"gate-empty", {}, nullptr},
            {"gate-old", {"--old-terminal"}, &expected_},
            {"gate-keyed", {"--key-file", key, "--key-iterations", "10000"}, &expected_},
            {"gate-off", {}, nullptr},
        };
        std::string lines;
        for (const Terminal& terminal : site) {
            // A line of the terminals file is the address, a space and the name. The name is what
            // lineOf looks for and what the backup folders are called.
            lines += startTerminal(terminal.name, LinkKind::Tcp, terminal.options, terminal.held)
                         .address() +
                     " " + terminal.name + "\n";
        }
        // The last terminal is stopped only after its address was written down, so the file names
        // a place where nothing answers. Its entry stays in terminals_, which is why loops over
        // the logs leave the last one out.
        terminals_.back()->process().stop();
        return writeSiteFile("site.txt", lines);
    }

    // Gives the output from the name to the end of its line. The two spaces after the name keep it
    // from matching where the name is followed by something else, and a name that is not there
    // gives an empty string, so the check on it fails with the output shown.
    std::string lineOf(const std::string& name) const {
        const size_t at = output_.out.find(name + "  ");
        if (at == std::string::npos) return "";
        return output_.out.substr(at, output_.out.find('\n', at) - at);
    }

    // Returns tavctl's exit code. In these tests that is 0 when nothing is amiss, 1 when a
    // terminal failed or does not hold the package wanted, and 2 for a usage error.
    int runStatus(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "status");
        return runTavctl(arguments);
    }

    // The prompts go last, after the options, in slot order.
    std::vector<std::string> withPrompts(std::vector<std::string> arguments) const {
        arguments.insert(arguments.end(), prompts_.begin(), prompts_.end());
        return arguments;
    }
};

TEST_F(TavctlStatus, TellsEachTerminalWhetherItHoldsThePackageWantedAndChangesNone) {
    const std::string site = startSite();
    const std::string key = keyFile();
    // The same package is offered in three ways, as prompts, as a file and as backups, so one set
    // of expectations serves all three.
    const std::string package = work_ + "/wanted.bin";
    ASSERT_TRUE(wavefix::writeFile(package, expected_));
    // Each terminal's backup, as write --backup keeps it: the package wanted.
    for (const char* name :
         {"gate-same", "gate-other", "gate-empty", "gate-old", "gate-keyed", "gate-off"}) {
        // The folder bears the terminal's name from the terminals file, which is how --from ROOT
        // pairs a terminal with its package. The terminal without a package and the one that is
        // off get a folder too.
        std::filesystem::create_directories(work_ + "/backup/" + name);
        ASSERT_TRUE(wavefix::writeFile(work_ + "/backup/" + name + "/package.bin", expected_));
    }
    const std::vector<std::vector<std::string>> sources = {
        withPrompts({}), {"--package", package}, {"--from", work_ + "/backup"}};
    for (const std::vector<std::string>& source : sources) {
        // The first argument names the source in a failure message: a prompt's path, --package or
        // --from.
        SCOPED_TRACE(source.front());
        std::vector<std::string> arguments = {"--terminals", site, "--key-file", key};
        arguments.insert(arguments.end(), source.begin(), source.end());
        // The exit code is 1 although three terminals are up to date, as others differ, hold
        // nothing or cannot be reached.
        EXPECT_EQ(runStatus(arguments), 1) << output_.out << output_.err;
        EXPECT_NE(lineOf("gate-same").find("  up to date  "), std::string::npos) << output_.out;
        // Differences are given by the names of the slots, here the two altered in other().
        EXPECT_NE(lineOf("gate-other").find("  differs: FP Error, Card Error; a write sends "),
                  std::string::npos)
            << output_.out;
        EXPECT_NE(lineOf("gate-empty").find("  holds no package; a write sends 4.0 kB, about "),
                  std::string::npos)
            << output_.out;
        EXPECT_NE(lineOf("gate-old").find("  up to date  "), std::string::npos) << output_.out;
        EXPECT_NE(lineOf("gate-old")
                      .find("read whole: the terminal does not answer the identity "
                            "read"),
                  std::string::npos)
            << output_.out;
        EXPECT_NE(lineOf("gate-keyed").find("  up to date  "), std::string::npos) << output_.out;
        EXPECT_NE(lineOf("gate-off").find("  FAILED at open: cannot connect to "),
                  std::string::npos)
            << output_.out;
        EXPECT_NE(lineOf("gate-same").find("hardware 0x0102, wave support 2"), std::string::npos);
        // Up to date are the same, the old and the keyed terminal. With one that differs, one
        // empty and one failed that makes 3 + 1 + 1 + 1 = 6, so a terminal is counted once.
        EXPECT_NE(output_.out.find("\n3 of 6 terminals up to date; 1 differs; 1 holds no package; "
                                   "1 failed\n"),
                  std::string::npos)
            << output_.out;
    }
    // The one read whole is the terminal from before the identity read.
    for (size_t i = 0; i + 1 < terminals_.size(); ++i) {
        // The log covers all three runs above, so one stray write or whole read in any of them
        // would show.
        const std::string log = termsim::readWholeFile(terminals_[i]->storePath("requests.jsonl"));
        EXPECT_EQ(log.find("\"op\":\"write\""), std::string::npos) << log;
        // The two sides are compared as truth values: the package read must be in the log of index
        // 3, the old terminal, and in no other log looked at here.
        EXPECT_EQ(log.find("\"op\":\"read\",\"kind\":25") != std::string::npos, i == 3) << log;
    }
    EXPECT_EQ(fileBytes(terminals_[0]->storePath("package.bin")), expected_);
    // The terminal that differs still holds its own package: being told what a write would send
    // did not send it.
    EXPECT_EQ(fileBytes(terminals_[1]->storePath("package.bin")), other());
    EXPECT_TRUE(fileBytes(terminals_[2]->storePath("package.bin")).empty());
}

// With no package wanted there is nothing to be up to date with, so the terminals are compared
// with one another and equal packages share a letter.
TEST_F(TavctlStatus, WithoutThePackageWantedSumsTheSiteUpByPackage) {
    const std::string site = startSite();
    const std::string report = work_ + "/status.json";
    // The exit code is 1 because of the terminal that is off, not because the packages differ, as
    // the last run of this test shows.
    EXPECT_EQ(runStatus({"--terminals", site, "--key-file", keyFile(), "--report", report}), 1)
        << output_.out;
    // The counts of the report are two different packages, one terminal without any and one that
    // failed.
    EXPECT_NE(
        termsim::readWholeFile(report).find("\"packages\":2,\"holdNoPackage\":1,\"failed\":1}"),
        std::string::npos)
        << termsim::readWholeFile(report);
    EXPECT_NE(termsim::readWholeFile(report).find("\"command\":\"status\""), std::string::npos);
    // Six prompts are counted although the third slot was made with size 0.
    EXPECT_NE(lineOf("gate-same").find("  holds A: 6 prompts, "), std::string::npos) << output_.out;
    EXPECT_NE(lineOf("gate-other").find("  holds B: 6 prompts, "), std::string::npos)
        << output_.out;
    EXPECT_NE(lineOf("gate-empty").find("  holds no package  "), std::string::npos) << output_.out;
    // A is held by the same, the old and the keyed terminal, so a package read whole is grouped
    // with one known by its identity.
    EXPECT_NE(output_.out.find("\n3 terminals hold A (6 prompts, "), std::string::npos)
        << output_.out;
    EXPECT_NE(output_.out.find("), 1 holds B (6 prompts, "), std::string::npos) << output_.out;
    // The terminal that holds no package counts as reached; only the one that is off does not,
    // hence 5 of 6.
    EXPECT_NE(output_.out.find("), 1 holds no package; 5 of 6 terminals reached\n"),
              std::string::npos)
        << output_.out;

    // Without the key the keyed terminal is not reached; every one reached: 0.
    terminals_.pop_back();
    std::string reachable;
    // These lines have no names, so the terminals go by names made from their addresses.
    for (const auto& terminal : terminals_) reachable += terminal->address() + "\n";
    // The terminal that was off has been dropped from the list, so this 1 comes from the keyed
    // terminal, asked without --key-file.
    EXPECT_EQ(runStatus({"--terminals", writeSiteFile("reachable.txt", reachable)}), 1);
    EXPECT_NE(output_.out.find("FAILED at open: the terminal needs a key"), std::string::npos)
        << output_.out;
    terminals_.pop_back();
    reachable = "";
    for (const auto& terminal : terminals_) reachable += terminal->address() + "\n";
    // The four left still hold two different packages and one holds none, yet the exit code is 0:
    // without a package wanted, only a terminal that is not reached counts against it.
    EXPECT_EQ(runStatus({"--terminals", writeSiteFile("reachable.txt", reachable)}), 0)
        << output_.out;
}

// What status says a write sends is what the write then sends, and what
// went over the line is what the write reports; a terminal that held the
// package already is unchanged and counted apart.
TEST_F(TavctlStatus, APlanIsWhatTheWriteThenSends) {
    const Bytes different = other();
    // Two terminals differ in the same way and only the features they offer are not the same, so
    // the plan has to follow what a terminal can take.
    const std::vector<std::string> options[] = {{}, {"--offer-features", "7"}};
    for (const auto& option : options) {
        // The names are t0 and t1, from the count of terminals started so far.
        startTerminal("t" + std::to_string(terminals_.size()), LinkKind::Tcp, option, &different);
    }
    // This one gets index 2, which the checks below use for the terminal that needs no write.
    startTerminal("same", LinkKind::Tcp, {}, &expected_);
    // The same arguments serve status and the write after it, so both answer in JSON for the same
    // terminals in the same order.
    std::vector<std::string> arguments = {"--json"};
    for (const auto& terminal : terminals_) {
        arguments.insert(arguments.end(), {"--terminal", terminal->address()});
    }
    EXPECT_EQ(runStatus(withPrompts(arguments)), 1);
    // The next run replaces output_, so the plan is kept here to compare with the write.
    const std::string status = output_.out;
    // The dry run shows the same plan for each terminal.
    EXPECT_EQ(runWrite({"--dry-run", "--terminal", terminals_[0]->address(), "--terminal",
                        terminals_[2]->address()}),
              0);
    // One changed byte makes its whole slot go over the line: 800 bytes for the second slot and
    // 1000 for the fifth, 1800 together.
    EXPECT_NE(output_.out.find("  ready  1800 bytes  "), std::string::npos) << output_.out;
    EXPECT_NE(output_.out.find("; writes FP Error, Card Error: 1.8 kB, about "), std::string::npos)
        << output_.out;
    EXPECT_NE(output_.out.find("  ready  0 bytes  "), std::string::npos) << output_.out;
    EXPECT_NE(output_.out.find("; holds this package already: a write leaves it unchanged; "),
              std::string::npos)
        << output_.out;
    EXPECT_NE(status.find("\"upToDate\":1,\"differ\":2,\"holdNoPackage\":0,\"failed\":0}"),
              std::string::npos)
        << status;
    // Two slots of 800 and 1000 bytes go plainly, compressed to the other.
    EXPECT_NE(status.find("\"differing\":[\"FP Error\",\"Card Error\"],\"heldBytes\":" +
                          std::to_string(expected_.size() - 1800) + ",\"lineBytes\":1800}"),
              std::string::npos)
        << status;

    // Status and the dry run have already left requests in the logs. The lengths are noted so that
    // only what the write adds is looked at.
    std::vector<size_t> logged;
    for (const auto& terminal : terminals_) {
        logged.push_back(termsim::readWholeFile(terminal->storePath("requests.jsonl")).size());
    }
    EXPECT_EQ(runWrite(arguments), 0) << output_.out << output_.err;
    EXPECT_NE(output_.out.find("\"outcome\":\"unchanged\",\"bytes\":0,"), std::string::npos)
        << output_.out;
    EXPECT_NE(output_.out.find("\"committed\":2,\"unchanged\":1,\"failed\":0}"), std::string::npos)
        << output_.out;
    // The write asked each terminal for its identity and read no package back.
    for (size_t i = 0; i < terminals_.size(); ++i) {
        // All three end with the package wanted, the one left unchanged as well.
        EXPECT_EQ(fileBytes(terminals_[i]->storePath("package.bin")), expected_);
        const std::string log =
            termsim::readWholeFile(terminals_[i]->storePath("requests.jsonl")).substr(logged[i]);
        EXPECT_EQ(log.find("\"op\":\"read\",\"kind\":25"), std::string::npos) << log;
        EXPECT_NE(log.find("\"op\":\"identity\""), std::string::npos) << log;
    }
    // Each planned line's bytes are in the status before it.
    size_t at = 0;
    for (int planned = 0; planned < 3; ++planned) {
        // The figures are taken from status as text, one after another. For "lineBytes":1800} the
        // key is 12 characters long, so the piece from line + 12 up to the brace is 1800, and the
        // write's output must then have "bytes":1800 in it.
        const size_t line = status.find("\"lineBytes\":", at);
        ASSERT_NE(line, std::string::npos);
        const size_t end = status.find('}', line);
        const std::string bytes = status.substr(line + 12, end - line - 12);
        EXPECT_NE(output_.out.find("\"bytes\":" + bytes + ","), std::string::npos) << bytes;
        // The next search starts after this figure; without that the first one would be found
        // three times.
        at = end;
    }

    // The first terminal was changed by the write above, so a second write finds nothing to send
    // to either of the two.
    runWrite({"--terminal", terminals_[0]->address(), "--terminal", terminals_[2]->address()});
    EXPECT_NE(output_.out.find("  unchanged  0 bytes  "), std::string::npos) << output_.out;
    EXPECT_NE(output_.out.find("\n0 changed, 2 unchanged, 0 failed\n"), std::string::npos)
        << output_.out;
}

TEST_F(TavctlStatus, AskingForThePackageWantedTwiceOrHalfIsAUsageError) {
    // A running terminal is given although no case should reach it: its empty log at the end is
    // the proof.
    const std::string address = startTerminal("t", LinkKind::Tcp, {}).address();
    // Where err is null the message holds a path that differs from run to run, so parts of it are
    // looked for after the loop.
    const struct {
        std::vector<std::string> arguments;
        const char* err;
    } cases[] = {
        {withPrompts({"--terminal", address, "--package", "p.bin"}),
         "tavctl: status: give the package wanted once: six prompts, --package FILE or --from "
         "ROOT\n"},
        {{"--terminal", address, "a.wav", "b.wav"},
         "tavctl: status: give the six prompts in slot order, or none\n"},
        {{"--terminal", address, "--from", work_},
         "tavctl: status: --from ROOT goes with --terminals FILE\n"},
        {{"--terminal", address, "--package", work_ + "/none.bin"}, nullptr},
    };
    std::string errors;
    for (const auto& c : cases) {
        // Exit code 2 sets a wrong call apart from 1, which is about the state of the terminals.
        EXPECT_EQ(runStatus(c.arguments), 2) << output_.err;
        // The messages are gathered because the next run replaces output_.
        errors += output_.err;
        if (c.err != nullptr) {
            EXPECT_EQ(output_.err, c.err);
        }
        EXPECT_EQ(output_.out, "");
    }
    EXPECT_NE(errors.find("none.bin cannot be read"), std::string::npos) << errors;
    EXPECT_NE(errors.find("; no terminal was asked\n"), std::string::npos) << errors;
    EXPECT_EQ(runStatus({"--terminal", address, "--verify"}), 2);
    EXPECT_EQ(output_.err, "tavctl: status: unknown option --verify; see tavctl status --help\n");
    // Five calls were refused and the terminal logged no request, so the arguments and the package
    // file are checked before a terminal is asked.
    EXPECT_EQ(termsim::readWholeFile(terminals_[0]->storePath("requests.jsonl")), "");
}

}  // namespace
