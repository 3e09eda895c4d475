// tavctl write against real termsim processes over TCP and a pty serial
// line: terminals that commit, refuse, drop the link, take no prompts or are
// not there, each reported at the right stage; the good ones hold the package
// byte for byte, the others what they had before.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "captured_stderr.h"
#include "client_session.h"
#include "commands.h"
#include "site_fixture.h"
#include "messages.h"
#include "test_fixtures.h"
#include "wav_fixtures.h"

namespace {

using termsim::LinkKind;

using tavctltest::fileBytes;

// Waits (up to a minute) until `ready` holds.
template <typename Ready>
bool waitUntil(Ready ready) {
    for (int wait = 0; wait < 12000; ++wait) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

bool hasRequest(const termsim::TerminalUnderTest& terminal, const std::string& summary) {
    for (const std::string& line : terminal.requestSummaries()) {
        if (line.find(summary) == 0) return true;
    }
    return false;
}

// One terminal of the site: how it is started and what its report must say.
struct SiteTerminal {
    const char* name;
    LinkKind kind;
    std::vector<std::string> options;  // termsim's
    bool stopBeforeWrite;              // "not there at all"
    const char* report;                // the report line from after the address on
};

class TavctlWrite : public tavctltest::SiteTest {
protected:
    void SetUp() override { makeSite("tavctl-write-", {1200, 800, 3001, 64, 20000, 450}, 1); }

    // Starts `terminal` holding `previous` as its committed package.
    termsim::TerminalUnderTest& start(const SiteTerminal& terminal,
                                      const std::vector<uint8_t>& previous) {
        return startTerminal(terminal.name, terminal.kind, terminal.options, &previous);
    }

    int run(std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), prompts_.begin(), prompts_.end());
        return runTavctl(arguments);
    }

    // The report line of terminal `name`, "" when there is none.
    std::string reportOf(const std::string& name) const {
        const size_t at = output_.out.find(name + "  ");
        if (at == std::string::npos) return "";
        return output_.out.substr(at, output_.out.find('\n', at) - at);
    }
};

TEST_F(TavctlWrite, EachTerminalCommitsOrKeepsItsPackageAndSaysWhy) {
    const SiteTerminal site[] = {
        {"gate-1", LinkKind::Tcp, {}, false, "committed  "},
        {"refusing",
         LinkKind::Tcp,
         {"--refuse", "write:25"},
         false,
         "FAILED at write: refused by the terminal"},
        {"dropping", LinkKind::Tcp, {"--drop-after", "9000"}, false, "FAILED at write: "},
        {"old-model",
         LinkKind::Tcp,
         {"--wave-support", "1"},
         false,
         "FAILED at hardware-check: the terminal stores no prompts"},
        {"gone", LinkKind::Tcp, {}, true, "FAILED at open: "},
        {"canteen", LinkKind::Serial, {}, false, "committed  "},
    };
    const std::vector<uint8_t> previous = termsim::makePackage({300, 0, 200, 0, 0, 100}, 9);
    std::string file = "# the test site\n";
    for (const SiteTerminal& terminal : site) {
        termsim::TerminalUnderTest& simulated = start(terminal, previous);
        file += simulated.address() + "   " + terminal.name + "  # " + terminal.report + "\n";
        if (terminal.stopBeforeWrite) simulated.process().stop();
    }
    ASSERT_TRUE(wavefix::writeFile(work_ + "/site.txt", {file.begin(), file.end()}));

    EXPECT_EQ(run({"write", "--terminals", work_ + "/site.txt", "--jobs", "3"}), 1)
        << output_.out << output_.err;
    for (size_t i = 0; i < std::size(site); ++i) {
        const SiteTerminal& terminal = site[i];
        EXPECT_NE(reportOf(terminal.name).find(terminals_[i]->address()), std::string::npos)
            << terminal.name << ": " << output_.out;
        EXPECT_NE(reportOf(terminal.name).find(terminal.report), std::string::npos)
            << terminal.name << ": " << output_.out;
        const bool committed = std::string(terminal.report).find("committed") == 0;
        EXPECT_EQ(fileBytes(terminals_[i]->storePath("package.bin")),
                  committed ? expected_ : previous)
            << terminal.name;
    }
    EXPECT_NE(output_.out.find("\n2 of 6 terminals committed\n"), std::string::npos) << output_.out;

    // What a committed terminal gives back is what was written.
    output_ = tavctl::CommandOutput();
    const std::string folder = work_ + "/read-back";
    ASSERT_EQ(tavctl::runTavctl({"read", "--terminal", terminals_[5]->address(), folder}, output_),
              0)
        << output_.out << output_.err;
    EXPECT_EQ(fileBytes(folder + "/package.bin"), expected_);
}

TEST_F(TavctlWrite, BacksUpThenWritesAndReportsAsJson) {
    const std::vector<uint8_t> previous = termsim::makePackage({500, 0, 0, 0, 0, 70}, 3);
    termsim::TerminalUnderTest& terminal =
        start({"gate-1", LinkKind::Tcp, {}, false, ""}, previous);
    const std::string backup = work_ + "/backup";

    ASSERT_EQ(run({"write", "--terminal", terminal.address(), "--backup", backup, "--json"}), 0)
        << output_.out << output_.err;
    EXPECT_EQ(fileBytes(terminal.storePath("package.bin")), expected_);
    const std::string name = "127.0.0.1-" + std::to_string(terminal.process().port());
    EXPECT_EQ(fileBytes(backup + "/" + name + "/package.bin"), previous);
    const std::string bytes = std::to_string(expected_.size());
    EXPECT_EQ(output_.out.find("{\"command\":\"write\",\"packageBytes\":" + bytes +
                               ",\"terminals\":[{\"name\":\"" + name + "\",\"address\":\"" +
                               terminal.address() +
                               "\",\"ok\":true,\"outcome\":\"committed\",\"backupGeneration\":1,"
                               "\"undoGeneration\":1,\"bytes\":" +
                               bytes + ",\"seconds\":"),
              0u)
        << output_.out;
    EXPECT_NE(output_.out.find(",\"detail\":\"backup -> " + backup + "/" + name +
                               " (generation 1)\"}],\"committed\":1,\"failed\":0}\n"),
              std::string::npos)
        << output_.out;
}

// A backup that cannot be saved leaves the earlier backup whole, and the
// terminal is not written.
TEST_F(TavctlWrite, ABackupThatCannotBeSavedKeepsTheEarlierOneAndWritesNothing) {
    const std::vector<uint8_t> previous = termsim::makePackage({500, 0, 0, 600, 0, 70}, 3);
    termsim::TerminalUnderTest& terminal =
        start({"gate-1", LinkKind::Tcp, {}, false, ""}, previous);
    const std::string file = terminal.address() + " gate-1\n";
    ASSERT_TRUE(wavefix::writeFile(work_ + "/site.txt", {file.begin(), file.end()}));
    const std::string backup = work_ + "/backup";
    const std::string folder = backup + "/gate-1";
    // The earlier backup, of another package, and a folder where slot 4's prompt goes.
    std::filesystem::create_directories(folder + "/4-reverify.wav");
    const std::vector<uint8_t> earlier = termsim::makePackage({100, 0, 0, 0, 0, 0}, 8);
    ASSERT_TRUE(wavefix::writeFile(folder + "/package.bin", earlier));

    EXPECT_EQ(run({"write", "--terminals", work_ + "/site.txt", "--backup", backup}), 1)
        << output_.out << output_.err;
    EXPECT_NE(reportOf("gate-1").find("FAILED at backup: save: "), std::string::npos)
        << output_.out;
    EXPECT_NE(reportOf("gate-1").find("; nothing was written"), std::string::npos) << output_.out;
    EXPECT_EQ(fileBytes(terminal.storePath("package.bin")), previous);
    EXPECT_EQ(fileBytes(folder + "/package.bin"), earlier);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(backup),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(TavctlWrite, RefusesToStartOnAWrongCommandLineOrAPromptTheDialogRefuses) {
    const std::vector<uint8_t> previous = termsim::makePackage({500, 0, 0, 0, 0, 70}, 3);
    termsim::TerminalUnderTest& terminal =
        start({"gate-1", LinkKind::Tcp, {}, false, ""}, previous);
    ASSERT_TRUE(wavefix::writeFile(work_ + "/empty.wav", {}));
    const std::string address = terminal.address();
    struct Case {
        const char* name;
        std::vector<std::string> arguments;  // the prompts follow
        bool emptyPromptInstead;             // the last prompt replaced by an empty file
    };
    const Case cases[] = {
        {"no terminal", {"write"}, false},
        {"both forms", {"write", "--terminal", address, "--terminals", work_ + "/none"}, false},
        {"same twice", {"write", "--terminal", address, "--terminal", address}, false},
        {"jobs 0", {"write", "--terminal", address, "--jobs", "0"}, false},
        {"jobs text", {"write", "--terminal", address, "--jobs", "many"}, false},
        {"busy-wait text", {"write", "--terminal", address, "--busy-wait", "soon"}, false},
        {"missing file", {"write", "--terminals", work_ + "/none"}, false},
        {"empty backup", {"write", "--terminal", address, "--backup", ""}, false},
        {"empty terminals file", {"write", "--terminals="}, false},
        {"empty prompt", {"write", "--terminal", address}, true},
    };
    const std::string last = prompts_.back();
    for (const Case& c : cases) {
        prompts_.back() = c.emptyPromptInstead ? work_ + "/empty.wav" : last;
        EXPECT_EQ(run(c.arguments), 2) << c.name;
        EXPECT_EQ(output_.err.find("tavctl: write: "), 0u) << c.name << ": " << output_.err;
        EXPECT_EQ(output_.err.find('\n'), output_.err.size() - 1) << c.name << ": " << output_.err;
        EXPECT_EQ(output_.out, "") << c.name;
    }
    prompts_.pop_back();
    EXPECT_EQ(run({"write", "--terminal", address}), 2) << "five prompts";
    EXPECT_EQ(fileBytes(terminal.storePath("package.bin")), previous);
}

// Ctrl-C: the terminal being written finishes and commits, the ones not yet
// started are reported so and keep their package.
TEST_F(TavctlWrite, CtrlCLetsTheRunningWriteEndAndStartsNoOther) {
    const std::vector<uint8_t> previous = termsim::makePackage({300, 0, 200, 0, 0, 100}, 5);
    termsim::TerminalUnderTest& slow =
        start({"slow", LinkKind::Tcp, {"--delay-ms", "40"}, false, ""}, previous);
    termsim::TerminalUnderTest& second = start({"second", LinkKind::Tcp, {}, false, ""}, previous);
    termsim::TerminalUnderTest& third = start({"third", LinkKind::Tcp, {}, false, ""}, previous);
    // The slow terminal logs the package write once its data is through,
    // with the commit still to come: Ctrl-C lands on a write under way.
    std::thread operatorPresses([&slow] {
        waitUntil([&slow] { return hasRequest(slow, "write"); });
        ::kill(::getpid(), SIGINT);
    });
    const int status = run({"write", "--jobs", "1", "--terminal", slow.address(), "--terminal",
                            second.address(), "--terminal", third.address()});
    operatorPresses.join();

    EXPECT_EQ(status, 1) << output_.out << output_.err;
    EXPECT_NE(output_.out.find(slow.address() + "  committed  "), std::string::npos) << output_.out;
    EXPECT_EQ(fileBytes(slow.storePath("package.bin")), expected_);
    for (termsim::TerminalUnderTest* untouched : {&second, &third}) {
        EXPECT_NE(output_.out.find(untouched->address() + "  not started: interrupted"),
                  std::string::npos)
            << output_.out;
        EXPECT_EQ(fileBytes(untouched->storePath("package.bin")), previous);
        EXPECT_EQ(termsim::readWholeFile(untouched->storePath("requests.jsonl")), "");
    }
}

// A play refused after the commit leaves the new package in: the terminal
// counts as committed, and the line and the JSON say the play failed.
TEST_F(TavctlWrite, ACommittedPackageWhosePlayIsRefusedCountsAsCommitted) {
    const std::vector<uint8_t> previous = termsim::makePackage({300, 0, 0, 0, 0, 100}, 4);
    termsim::TerminalUnderTest& terminal =
        start({"mute", LinkKind::Tcp, {"--refuse", "command:29"}, false, ""}, previous);

    EXPECT_EQ(run({"write", "--play", "--terminal", terminal.address()}), 0) << output_.out;
    EXPECT_NE(
        output_.out.find(terminal.address() + "  committed, play failed: refused by the terminal"),
        std::string::npos)
        << output_.out;
    EXPECT_NE(output_.out.find("\n1 of 1 terminals committed\n"), std::string::npos) << output_.out;
    EXPECT_EQ(fileBytes(terminal.storePath("package.bin")), expected_);

    // Written again, the terminal holds the package already: unchanged, and
    // still played.
    EXPECT_EQ(run({"write", "--play", "--json", "--terminal", terminal.address()}), 0)
        << output_.out;
    EXPECT_NE(output_.out.find("\"ok\":true,\"outcome\":\"unchanged, play failed\""),
              std::string::npos)
        << output_.out;
    EXPECT_NE(output_.out.find("\"play\":\"refused by the terminal"), std::string::npos)
        << output_.out;
    EXPECT_NE(output_.out.find("\"committed\":0,\"unchanged\":1,\"failed\":0}"), std::string::npos)
        << output_.out;
}

// Ctrl-C while a job backs its terminal up: the backup ends, no write
// follows, and standard error acknowledges the Ctrl-C.
TEST_F(TavctlWrite, CtrlCDuringABackupStartsNoWrite) {
    const std::vector<uint8_t> previous = termsim::makePackage({3000, 0, 2000, 0, 0, 1000}, 5);
    termsim::TerminalUnderTest& slow =
        start({"slow", LinkKind::Tcp, {"--delay-ms", "60"}, false, ""}, previous);
    const CapturedStderr progress(work_ + "/progress.txt");
    std::thread operatorPresses([&slow] {
        waitUntil([&slow] { return !slow.requestSummaries().empty(); });
        ::kill(::getpid(), SIGINT);
    });
    const int status = run({"write", "--backup", work_ + "/backup", "--terminal", slow.address()});
    operatorPresses.join();

    EXPECT_EQ(status, 1) << output_.out;
    EXPECT_NE(output_.out.find(slow.address() + "  FAILED at backup: interrupted (Ctrl-C)"),
              std::string::npos)
        << output_.out;
    EXPECT_EQ(fileBytes(slow.storePath("package.bin")), previous);
    EXPECT_FALSE(hasRequest(slow, "write")) << "a write began after Ctrl-C";
    EXPECT_NE(progress.text().find("Ctrl-C: no further write starts"), std::string::npos)
        << progress.text();
}

// A second Ctrl-C stops waiting for a job inside a long call (here its
// backup read): tavctl reports at once, and the terminal, which got no
// write, keeps its package.
TEST_F(TavctlWrite, ASecondCtrlCStopsWaitingForAJobInsideACall) {
    const std::vector<uint8_t> previous = termsim::makePackage({20000, 20000, 20000, 0, 0, 0}, 6);
    // At 9600 baud the backup read alone takes about a minute.
    termsim::TerminalUnderTest& paced =
        start({"paced", LinkKind::Tcp, {"--line-rate", "9600"}, false, ""}, previous);
    termsim::TerminalUnderTest& next = start({"next", LinkKind::Tcp, {}, false, ""}, previous);
    const CapturedStderr progress(work_ + "/progress.txt");
    std::thread operatorPresses([&paced, &progress] {
        waitUntil([&paced] { return !paced.requestSummaries().empty(); });
        ::kill(::getpid(), SIGINT);
        waitUntil([&progress] { return progress.text().find("Ctrl-C") != std::string::npos; });
        ::kill(::getpid(), SIGINT);
    });
    const auto start = std::chrono::steady_clock::now();
    const int status = run({"write", "--jobs", "1", "--backup", work_ + "/backup", "--terminal",
                            paced.address(), "--terminal", next.address()});
    const auto took = std::chrono::steady_clock::now() - start;
    operatorPresses.join();

    EXPECT_EQ(status, 1) << output_.out;
    EXPECT_LT(took, std::chrono::seconds(20)) << "the backup alone takes about a minute";
    EXPECT_NE(output_.out.find(paced.address() + "  FAILED at backup: cut by a second Ctrl-C"),
              std::string::npos)
        << output_.out;
    // The time it ran until it was left, not nothing.
    const size_t pacedLine = output_.out.find(paced.address() + "  FAILED");
    EXPECT_EQ(output_.out.substr(pacedLine, output_.out.find('\n', pacedLine) - pacedLine)
                  .find("  0.00 s)"),
              std::string::npos)
        << output_.out;
    EXPECT_NE(output_.out.find(next.address() + "  not started: interrupted"), std::string::npos)
        << output_.out;
    EXPECT_NE(progress.text().find("Ctrl-C again: no longer waiting"), std::string::npos)
        << progress.text();
    EXPECT_FALSE(hasRequest(paced, "write")) << "a write began after Ctrl-C";
    EXPECT_EQ(fileBytes(paced.storePath("package.bin")), previous);
}

// A terminal busy with another client is waited for, up to --busy-wait: one
// that is let go in time is written, one that is not is reported busy.
TEST_F(TavctlWrite, ABusyTerminalIsWaitedForAndNamedBusyWhenItStaysBusy) {
    struct Case {
        const char* name;
        bool letGo;            // the other client leaves once tavctl has been refused
        const char* busyWait;  // --busy-wait
        const char* report;
    };
    const Case cases[] = {
        {"let go", true, "60000", "  committed  "},
        {"held", false, "1000", "  FAILED at open: busy with another client"},
    };
    const std::vector<uint8_t> previous = termsim::makePackage({300, 0, 200, 0, 0, 100}, 7);
    for (const Case& c : cases) {
        termsim::TerminalUnderTest& terminal =
            start({c.name, LinkKind::Tcp, {}, false, ""}, previous);
        std::string error;
        std::unique_ptr<proto::Link> other = terminal.connect(error);
        ASSERT_TRUE(other) << error;
        // Answered, the other client is the one termsim serves.
        auto session = std::make_unique<proto::client::ClientSession>(*other);
        uint8_t record[proto::kDeviceRecordSize];
        ASSERT_EQ(
            session->readData(proto::kDataDeviceInfo, record, sizeof record, nullptr, nullptr, 0),
            ZQ_OK);
        std::thread otherClient([&terminal, &other, &session, &c] {
            if (!c.letGo) return;
            waitUntil([&terminal] { return hasRequest(terminal, "refused-client"); });
            session.reset();
            other.reset();
        });
        const int status =
            run({"write", "--busy-wait", c.busyWait, "--terminal", terminal.address()});
        otherClient.join();

        EXPECT_EQ(status, c.letGo ? 0 : 1) << c.name << ": " << output_.out;
        EXPECT_NE(output_.out.find(terminal.address() + c.report), std::string::npos)
            << c.name << ": " << output_.out;
        EXPECT_EQ(fileBytes(terminal.storePath("package.bin")), c.letGo ? expected_ : previous)
            << c.name;
    }
}

}  // namespace
