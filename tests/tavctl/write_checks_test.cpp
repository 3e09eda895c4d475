// What write and restore tell the operator beyond the commit, against real
// termsim processes: --verify reads each package back and fails a terminal
// that holds other bytes; --timeout shortens the wait for a silent terminal;
// an unreachable terminal reads the same with and without --backup; the
// progress and the reports speak tavctl's own words, the dialog's texts only
// quoted.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "captured_stderr.h"
#include "commands.h"
#include "site_fixture.h"
#include "test_fixtures.h"
#include "wav_fixtures.h"

namespace {

using termsim::LinkKind;

using tavctltest::fileBytes;

// A site with six prompts plus a saved folder holding the same package, so that `run` can send one
// set of options through write or restore and expect the same bytes in the terminals. Terminals
// started here stay in terminals_ in the order of their start.
class TavctlWriteChecks : public tavctltest::SiteTest {
protected:
    void SetUp() override {
        makeSite("tavctl-checks-", {900, 0, 2000, 64, 0, 450}, 7);
        // A fatal assertion inside makeSite leaves only makeSite, so SetUp has to stop by itself
        // before it uses work_ and expected_.
        if (HasFatalFailure()) return;
        // What restore writes back: the same package, saved as read saves it.
        std::filesystem::create_directories(work_ + "/saved");
        ASSERT_TRUE(wavefix::writeFile(work_ + "/saved/package.bin", expected_));
    }

    termsim::TerminalUnderTest& start(const std::vector<std::string>& options) {
        // Names count up from the terminals already started, t0, t1 and so on, so that a test can
        // start several without a clash.
        return startTerminal("t" + std::to_string(terminals_.size()), LinkKind::Tcp, options);
    }

    // "write" with the six prompts, or "restore" from the saved folder.
    int run(const std::string& command, std::vector<std::string> arguments) {
        if (command == "write") return runWrite(arguments);
        arguments.insert(arguments.begin(), command);
        arguments.push_back(work_ + "/saved");
        return runTavctl(arguments);
    }

    // The report line of the terminal at `address`, "" when there is none.
    std::string reportOf(const std::string& address) const {
        // The two spaces after the address keep one port from matching a longer one that starts
        // with the same digits, such as 742 in 7420.
        const size_t at = output_.out.find("  " + address + "  ");
        if (at == std::string::npos) return "";
        return output_.out.substr(at, output_.out.find('\n', at) - at);
    }
};

TEST_F(TavctlWriteChecks, VerifyReadsEachPackageBackAndFailsOneThatDiffers) {
    struct Case {
        const char* name;
        std::vector<std::string> options;  // termsim's
        const char* report;
    };
    const Case cases[] = {
        {"faithful", {}, "  committed, verified  "},
        {"altered",
         {"--store-altered"},
         "  committed, not verified: the terminal holds other bytes than were written (first at "
         "byte "},
        {"unreadable",
         {"--refuse", "read:25"},
         "  committed, not verified: the package could not be read back: refused by the "
         "terminal"},
    };
    for (const char* command : {"write", "restore"}) {
        const size_t first = terminals_.size();
        std::vector<std::string> arguments = {"--verify"};
        for (const Case& c : cases) {
            arguments.push_back("--terminal");
            arguments.push_back(start(c.options).address());
        }
        EXPECT_EQ(run(command, arguments), 1) << command << ": " << output_.out << output_.err;
        EXPECT_NE(output_.out.find("1 of 3 terminals committed; 2 committed, not verified\n"),
                  std::string::npos)
            << output_.out;
        for (size_t i = 0; i < std::size(cases); ++i) {
            EXPECT_NE(reportOf(terminals_[first + i]->address()).find(cases[i].report),
                      std::string::npos)
                << command << " " << cases[i].name << ": " << output_.out;
        }
        EXPECT_EQ(fileBytes(terminals_[first]->storePath("package.bin")), expected_) << command;
        EXPECT_NE(fileBytes(terminals_[first + 1]->storePath("package.bin")), expected_) << command;
    }
}

// --verify asks for the package's identity, one request after the commit,
// where the terminal answers it, and reads the package back whole from one
// that does not (and says so) or with --verify=full.
TEST_F(TavctlWriteChecks, VerifyAsksForTheIdentityAndReadsBackWholeOnlyWhereItMust) {
    const struct {
        const char* name;
        std::vector<std::string> options;  // termsim's
        const char* verify;
        bool readWhole;
        const char* says;
    } cases[] = {
        {"identity", {}, "--verify", false, "  committed, verified  "},
        {"full", {}, "--verify=full", true, "  committed, verified  "},
        {"older terminal",
         {"--no-identity-read"},
         "--verify",
         true,
         "verified by reading it back whole: the terminal does not answer the identity read"},
    };
    for (const auto& c : cases) {
        termsim::TerminalUnderTest& terminal = start(c.options);
        EXPECT_EQ(run("write", {c.verify, "--terminal", terminal.address()}), 0)
            << c.name << ": " << output_.out << output_.err;
        EXPECT_NE(reportOf(terminal.address()).find(c.says), std::string::npos)
            << c.name << ": " << output_.out;
        const std::string log = termsim::readWholeFile(terminal.storePath("requests.jsonl"));
        const size_t commit = log.find("\"op\":\"command\",\"code\":28");
        ASSERT_NE(commit, std::string::npos) << log;
        const std::string after = log.substr(commit);
        EXPECT_EQ(after.find("\"op\":\"read\",\"kind\":25") != std::string::npos, c.readWhole)
            << c.name << ": " << log;
        EXPECT_EQ(after.find("\"op\":\"identity\"") != std::string::npos, !c.readWhole)
            << c.name << ": " << log;
    }
}

TEST_F(TavctlWriteChecks, ASilentTerminalFailsWithinTheTimeoutGiven) {
    const std::string address = start({"--silent"}).address();
    for (const char* command : {"write", "restore"}) {
        // The clock covers the whole run. The limit of 12 s leaves room above the 300 ms given and
        // still lies below the 19 s of the dialog's time-outs.
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(run(command, {"--timeout", "300", "--terminal", address}), 1)
            << command << ": " << output_.out << output_.err;
        // Waited with the dialog's time-outs, the same terminal takes 19 s.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(12)) << command;
        EXPECT_NE(reportOf(address).find("  FAILED at open: the terminal did not answer in time"),
                  std::string::npos)
            << command << ": " << output_.out;
    }
    // 0 and 600001 lie just outside the range at either end, "3s" is not a plain number and "-5"
    // is negative. Status 2 stands for a refused command line, where a failing terminal gives 1.
    for (const char* bad : {"0", "600001", "3s", "-5"}) {
        EXPECT_EQ(run("write", {"--timeout", bad, "--terminal", address}), 2) << bad;
        EXPECT_EQ(output_.err,
                  std::string("tavctl: write: bad --timeout \"") + bad + "\" (1 to 600000 ms)\n");
    }
}

// A write-end whose answer never comes may have committed: it is said so,
// counted apart, and --only-failed writes the terminal again.
TEST_F(TavctlWriteChecks, AWriteEndWithoutAnAnswerMayHaveCommitted) {
    // It commits the first write-end and never answers it.
    termsim::TerminalUnderTest& terminal = start({"--mute", "command:28@1"});
    const std::string report = work_ + "/run.json";
    EXPECT_EQ(
        run("write", {"--terminal", terminal.address(), "--timeout", "300", "--report", report}),
        1);
    EXPECT_NE(reportOf(terminal.address())
                  .find("  may have committed: the terminal did not answer in time"),
              std::string::npos)
        << output_.out;
    EXPECT_NE(output_.out.find("check what it holds (tavctl read)"), std::string::npos)
        << output_.out;
    EXPECT_NE(output_.out.find("0 of 1 terminals committed; 1 may have committed\n"),
              std::string::npos)
        << output_.out;
    EXPECT_EQ(fileBytes(terminal.storePath("package.bin")), expected_);
    EXPECT_NE(termsim::readWholeFile(report).find("\"outcome\":\"may have committed\",\"stage\":"
                                                  "\"write-end\""),
              std::string::npos);

    EXPECT_EQ(run("write",
                  {"--terminal", terminal.address(), "--timeout", "300", "--only-failed", report}),
              0)
        << output_.out << output_.err;
}

// A link that breaks during the package write says after how many bytes.
TEST_F(TavctlWriteChecks, ALinkBrokenMidWriteSaysAfterHowManyBytes) {
    termsim::TerminalUnderTest& terminal = start({"--drop-after", "2000", "--offer-features", "0"});
    EXPECT_EQ(run("write", {"--terminal", terminal.address(), "--timeout", "500"}), 1);
    const std::string line = reportOf(terminal.address());
    EXPECT_NE(line.find("  FAILED at write: the link broke after "), std::string::npos) << line;
    EXPECT_NE(line.find(" bytes (the dialog shows \""), std::string::npos) << line;
}

TEST_F(TavctlWriteChecks, AnUnreachableTerminalReadsTheSameWithAndWithoutABackup) {
    termsim::TerminalUnderTest& closed = start({});
    // Started and then stopped, so that the address is a real one at which no termsim answers any
    // more.
    closed.process().stop();
    struct Case {
        std::string address;
        std::string reason;
    };
    const Case cases[] = {
        {closed.address(), "cannot connect to " + closed.address()},
        // The reserved top-level domain that never resolves.
        {"nowhere.invalid:7420", "cannot resolve nowhere.invalid"},
    };
    for (const Case& c : cases) {
        // With --backup the terminal is first read for the backup, so the same failed connection
        // is reported under that stage instead of "open". The stage may differ, the reason may
        // not.
        for (const bool backup : {false, true}) {
            std::vector<std::string> arguments = {"--terminal", c.address};
            if (backup) arguments.insert(arguments.end(), {"--backup", work_ + "/backup"});
            EXPECT_EQ(run("write", arguments), 1) << c.address;
            const std::string line = reportOf(c.address);
            EXPECT_NE(line.find(backup ? "FAILED at backup: " : "FAILED at open: "),
                      std::string::npos)
                << line;
            EXPECT_NE(line.find(c.reason), std::string::npos) << backup << ": " << line;
            EXPECT_EQ(line.find("result"), std::string::npos) << backup << ": " << line;
        }
    }
}

TEST_F(TavctlWriteChecks, ProgressAndReportsSpeakTavctlsOwnWords) {
    const std::string good = start({}).address();
    // This terminal is turned down at the hardware check and the next one only at the write, so a
    // single run shows a success and two different failures.
    const std::string old = start({"--hw-revision", "0x0101"}).address();
    const std::string refusing = start({"--refuse", "write:25"}).address();
    std::string board;
    {
        CapturedStderr captured(work_ + "/board.txt");
        EXPECT_EQ(
            run("write", {"--play", "--terminal", good, "--terminal", old, "--terminal", refusing}),
            1);
        board = captured.text();
    }
    for (const char* step : {"opening", "writing", "playing"}) {
        EXPECT_NE(board.find(step), std::string::npos) << step << ": " << board;
    }
    // The dialog's status texts, each misspelt as the dialog shows it.
    for (const char* dialog : {"Working!", "Writeing", "Write OK", "Playing!"}) {
        // Only the progress is searched here; the reports on standard output are expected to quote
        // one dialog text, "Write Error!", below.
        EXPECT_EQ(board.find(dialog), std::string::npos) << dialog << ": " << board;
    }
    EXPECT_NE(reportOf(good).find("committed, played"), std::string::npos) << output_.out;
    EXPECT_NE(reportOf(old).find("FAILED at hardware-check: the terminal stores no prompts ("),
              std::string::npos)
        << output_.out;
    EXPECT_NE(reportOf(old).find(" (the dialog shows \"Write Error!\")"), std::string::npos)
        << output_.out;
    EXPECT_NE(reportOf(refusing).find(
                  "  FAILED at write: refused by the terminal (the dialog shows \"Write Error!\")"),
              std::string::npos)
        << output_.out;
}

}  // namespace
