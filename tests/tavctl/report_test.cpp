// The record a run leaves for the operator (--report), the version tavctl
// says it is, and a second run over only the terminals an earlier report
// shows not committed (--only-failed), against real termsim processes.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "commands.h"
#include "site_fixture.h"
#include "json_reader.h"
#include "sha256.h"
#include "test_fixtures.h"
#include "utc_time.h"
#include "wav_fixtures.h"
#include "wave_package.h"

namespace {

using termsim::LinkKind;
using wavefix::Bytes;

using tavctltest::fileBytes;

// A member that is missing and one of another kind both read as "(none)", so a test can expect a
// member's absence with the same comparison as its text. A null pointer is fine here, which lets
// callers pass member()'s result straight in.
std::string textOf(const tavctl::JsonValue* value) {
    return value && value->kind == tavctl::JsonValue::Kind::String ? value->text : "(none)";
}

// Gives -1 for a missing member or one that is not a number. Sizes are never negative, so such a
// member fails the comparisons below instead of matching by chance.
double numberOf(const tavctl::JsonValue* value) {
    return value && value->kind == tavctl::JsonValue::Kind::Number ? value->number : -1;
}

// Runs write against terminals started by each test. What a command printed is read from output_,
// and terminals_ holds the terminals in the order they were started, which the report checks rely
// on.
class TavctlReport : public tavctltest::SiteTest {
protected:
    // The list has six entries, one for each prompt: the tests read prompts_[0] to prompts_[5] and
    // expect six prompts in the report.
    void SetUp() override { makeSite("tavctl-report-", {500, 600, 700, 800, 900, 1000}, 0); }

    // Tests keep the returned reference while they start further terminals, so a terminal must not
    // move once it is started.
    termsim::TerminalUnderTest& start(const std::string& folder,
                                      const std::vector<std::string>& options) {
        return startTerminal(folder, LinkKind::Tcp, options);
    }

    // The terminals file `name` of `lines` ("ADDRESS NAME").
    std::string site(const std::string& name, const std::vector<std::string>& lines) {
        std::string text;
        // The last line gets its newline as well, so a site of one terminal is "ADDRESS NAME\n".
        for (const std::string& line : lines) text += line + "\n";
        return writeSiteFile(name, text);
    }

    int write(const std::vector<std::string>& arguments) { return runWrite(arguments); }
};

TEST(TavctlVersion, IsTheProjectsVersion) {
    tavctl::CommandOutput output;
    EXPECT_EQ(tavctl::runTavctl({"--version"}, output), 0);
    // Compares the whole output, so an extra line or a missing newline fails too.
    EXPECT_EQ(output.out, std::string("tavctl ") + TAVROLIN_PROJECT_VERSION + "\n");
}

TEST(TavctlReportTime, IsUtcIso8601) {
    using std::chrono::seconds;
    using std::chrono::system_clock;
    EXPECT_EQ(tavctl::isoUtc(system_clock::time_point(seconds(0))), "1970-01-01T00:00:00Z");
    // A leap day in a century year, which exists only because 2000 divides by 400. 951827696 is
    // 11016 whole days and 45296 seconds; 45296 is 12 hours (43200), 34 minutes (2040) and 56
    // seconds.
    EXPECT_EQ(tavctl::isoUtc(system_clock::time_point(seconds(951827696))), "2000-02-29T12:34:56Z");
}

// A site of three where one terminal refuses: the JSON report holds the run
// whole; with the terminal replaced, --only-failed writes only it again.
TEST_F(TavctlReport, HoldsTheRunAndOnlyFailedWritesOnlyTheTerminalsNotCommitted) {
    termsim::TerminalUnderTest& first = start("gate-1", {});
    // Placed between two terminals that accept, so the run must go on to gate-3 after this one has
    // refused.
    termsim::TerminalUnderTest& refusing = start("gate-2", {"--refuse", "write:25"});
    termsim::TerminalUnderTest& third = start("gate-3", {});
    const std::string siteFile = site(
        "site.txt",
        {first.address() + " gate-1", refusing.address() + " gate-2", third.address() + " gate-3"});
    // The file name's ending picks the report's form: this one is parsed as JSON, while again.txt
    // below is read as plain text.
    const std::string report = work_ + "/run.json";
    const std::string backup = work_ + "/backup";

    // One terminal not committed is enough for exit status 1, although the other two are.
    EXPECT_EQ(write({"--terminals", siteFile, "--backup", backup, "--report", report}), 1)
        << output_.out << output_.err;
    tavctl::JsonValue run;
    std::string error;
    ASSERT_TRUE(tavctl::parseJson(termsim::readWholeFile(report), run, error)) << error;
    EXPECT_EQ(textOf(run.member("tavctl")), TAVROLIN_PROJECT_VERSION);
    EXPECT_EQ(textOf(run.member("command")), "write");
    EXPECT_TRUE(std::regex_match(textOf(run.member("started")),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")))
        << textOf(run.member("started"));
    EXPECT_EQ(textOf(run.member("site")), siteFile);
    // Asserted before the loop, since items[slot] must not be read past the end. The member is
    // tested first, so a report without prompts fails here and is not dereferenced.
    ASSERT_TRUE(run.member("prompts") && run.member("prompts")->items.size() == 6);
    for (size_t slot = 0; slot < 6; ++slot) {
        const tavctl::JsonValue& prompt = run.member("prompts")->items[slot];
        const Bytes bytes = fileBytes(prompts_[slot]);
        EXPECT_EQ(textOf(prompt.member("file")), prompts_[slot]);
        EXPECT_EQ(numberOf(prompt.member("bytes")), static_cast<double>(bytes.size()));
        // The digest is worked out from the prompt file itself, so the report is held against the
        // file and not against another of its own values.
        EXPECT_EQ(textOf(prompt.member("sha256")), tavctl::sha256Hex(bytes)) << slot;
    }
    // Taken from what gate-1 stored, so the report's digest and size must describe the bytes that
    // really reached a terminal. The retry below is compared with the same bytes.
    const Bytes written = fileBytes(first.storePath("package.bin"));
    ASSERT_TRUE(run.member("package"));
    EXPECT_EQ(textOf(run.member("package")->member("sha256")), tavctl::sha256Hex(written));
    EXPECT_EQ(numberOf(run.member("package")->member("bytes")),
              static_cast<double>(written.size()));
    struct Expected {
        const char* name;
        const char* outcome;
        const char* stage;
    };
    // A committed terminal has no stage member, which textOf turns into "(none)". Only the refused
    // one names the stage at which it stopped.
    const Expected expected[] = {
        {"gate-1", "committed", "(none)"},
        {"gate-2", "failed", "write"},
        {"gate-3", "committed", "(none)"},
    };
    ASSERT_TRUE(run.member("terminals") && run.member("terminals")->items.size() == 3);
    for (size_t i = 0; i < 3; ++i) {
        const tavctl::JsonValue& terminal = run.member("terminals")->items[i];
        EXPECT_EQ(textOf(terminal.member("name")), expected[i].name);
        // The index works because the terminals were started in the order of the site file's
        // lines, and the report has to keep that order.
        EXPECT_EQ(textOf(terminal.member("address")), terminals_[i]->address());
        EXPECT_EQ(textOf(terminal.member("outcome")), expected[i].outcome);
        EXPECT_EQ(textOf(terminal.member("stage")), expected[i].stage);
        // Expected for gate-2 as well: a terminal whose write was refused still has its backup on
        // record.
        EXPECT_EQ(textOf(terminal.member("backup")), backup + "/" + expected[i].name);
        // A missing member reads as -1 and fails here, so this also checks that the time is
        // recorded.
        EXPECT_GE(numberOf(terminal.member("seconds")), 0);
    }

    // gate-2 replaced by a terminal that takes the write, at a new address.
    refusing.process().stop();
    // Its folder is called gate-2-new, but the site file below still lists it as gate-2. The retry
    // therefore has to find it in the report by name, as its address is not the one recorded
    // there.
    termsim::TerminalUnderTest& replaced = start("gate-2-new", {});
    const std::string fixedSite = site(
        "fixed.txt",
        {first.address() + " gate-1", replaced.address() + " gate-2", third.address() + " gate-3"});
    // Counted after the first run, so that equal counts later mean the retry sent these two
    // terminals no request at all, not merely no write.
    const size_t firstRequests = first.requestSummaries().size();
    const size_t thirdRequests = third.requestSummaries().size();
    const std::string again = work_ + "/again.txt";
    EXPECT_EQ(write({"--terminals", fixedSite, "--only-failed", report, "--report", again}), 0)
        << output_.out << output_.err;
    // The same prompts must make the same package in the retry, byte for byte, or the site would
    // end up with differing terminals.
    EXPECT_EQ(fileBytes(replaced.storePath("package.bin")), written);
    EXPECT_EQ(first.requestSummaries().size(), firstRequests);
    EXPECT_EQ(third.requestSummaries().size(), thirdRequests);
    EXPECT_EQ(output_.out.find("gate-1"), std::string::npos) << output_.out;
    const std::string text = termsim::readWholeFile(again);
    // Each entry is looked for anywhere in the text; those with a leading "\n" must also start a
    // line. The closing count is 3 of 3 although only gate-2 was written, because the two carried
    // over count as committed.
    for (const std::string& line : std::vector<std::string>{
             std::string("tavctl ") + TAVROLIN_PROJECT_VERSION + " write\n",
             "site         " + fixedSite + "\n", "only failed  " + report + "\n",
             "prompt 6     " + prompts_[5] + "  " + std::to_string(fileBytes(prompts_[5]).size()) +
                 " bytes  sha256 " + tavctl::sha256Hex(fileBytes(prompts_[5])) + "\n",
             "\ngate-2  " + replaced.address() + "  committed  ",
             // The terminals not retried, as the first run had them: the
             // retry's record holds the whole site.
             "\ngate-1  " + first.address() + "  committed  ",
             "  (not retried; as in " + report + ")\n",
             std::string("\n3 of 3 terminals committed\n")}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " in:\n" << text;
    }
    // So a retry's JSON record is one the next retry can go on from.
    const std::string againJson = work_ + "/again.json";
    // Still goes by the first report, where gate-2 failed, so gate-2 is written once more. The new
    // record then has all three committed, which leaves the next command nothing to do.
    EXPECT_EQ(write({"--terminals", fixedSite, "--only-failed", report, "--report", againJson}), 0)
        << output_.out << output_.err;
    EXPECT_EQ(write({"--terminals", fixedSite, "--only-failed", againJson}), 0)
        << output_.out << output_.err;
    EXPECT_EQ(output_.out,
              "every terminal given committed in " + againJson + "; nothing to write\n");

    // Only the committed ones given: nothing to write.
    EXPECT_EQ(write({"--terminals", site("done.txt", {first.address() + " gate-1"}),
                     "--only-failed", report}),
              0);
    // The first report holds three terminals and the site given only one of them. That is
    // accepted, while a site terminal that the report lacks is refused, as a later test shows.
    EXPECT_EQ(output_.out, "every terminal given committed in " + report + "; nothing to write\n");
    EXPECT_EQ(first.requestSummaries().size(), firstRequests);
}

// Ctrl-C cuts the run short: the report is saved all the same, with the
// terminals not started, and --only-failed then picks those.
TEST_F(TavctlReport, IsSavedWhenCtrlCCutsTheRunShort) {
    // The delay keeps this terminal's write going long enough for the signal to arrive in the
    // middle of it.
    termsim::TerminalUnderTest& slow = start("slow", {"--delay-ms", "40"});
    termsim::TerminalUnderTest& next = start("next", {});
    // The command runs in this very process, so the signal goes to the test's own pid. Waiting for
    // the first request makes sure the run is under way by then. The wait ends after 12000 rounds
    // of 5 ms, about a minute, and the signal is then sent regardless.
    std::thread operatorPresses([&slow] {
        for (int wait = 0; wait < 12000 && slow.requestSummaries().empty(); ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::kill(::getpid(), SIGINT);
    });
    const std::string report = work_ + "/cut.json";
    // With a single job the second terminal has to wait for the first, so it cannot have been
    // started when the signal comes.
    const int status = write({"--jobs", "1", "--terminal", slow.address(), "--terminal",
                              next.address(), "--report", report});
    // Joined before the checks: destroying a thread that is still joinable would end the whole
    // test program.
    operatorPresses.join();

    EXPECT_EQ(status, 1) << output_.out;
    const std::string text = termsim::readWholeFile(report);
    EXPECT_NE(text.find("\"stage\":\"not started\",\"reason\":\"interrupted"), std::string::npos)
        << text;
    EXPECT_TRUE(next.requestSummaries().empty());
    // Only the terminal that was never started is given, so the exit status does not depend on the
    // state the interrupted one was left in.
    EXPECT_EQ(write({"--terminal", next.address(), "--only-failed", report}), 0)
        << output_.out << output_.err;
    EXPECT_FALSE(next.requestSummaries().empty());
}

// A report that cannot serve --only-failed stops the run before any terminal
// is touched, with one line.
TEST_F(TavctlReport, OnlyFailedRefusesAReportItCannotUse) {
    termsim::TerminalUnderTest& terminal = start("gate-1", {});
    const std::string siteFile = site("site.txt", {terminal.address() + " gate-1"});
    struct Case {
        const char* name;
        const char* report;  // its text; null for no file
        const char* error;
    };
    // The cases run from no file at all, through text that does not parse, to well-formed records
    // of the wrong kind. The last is a proper write report, but it holds "hall" where the site has
    // "gate-1". Byte positions count from 1, so a bad first character is "byte 1".
    const Case cases[] = {
        {"missing", nullptr, "cannot be read"},
        {"not JSON", "gate-1 committed\n", "is not JSON: not a JSON value at byte 1"},
        {"trailing comma", R"({"command":"write","terminals":[],})", "expected a member name"},
        {"not a report", R"({"terminals":{}})", "is not a report of tavctl"},
        {"of a restore", R"({"command":"restore","terminals":[]})", "is the report of a restore"},
        {"of a dry run", R"({"command":"write","dryRun":true,"terminals":[]})", "dry run"},
        {"of another site",
         R"({"command":"write","terminals":[{"name":"hall","outcome":"failed"}]})",
         "does not hold the terminal \"gate-1\"; is it the report of another site?"},
    };
    for (const Case& c : cases) {
        const std::string path = work_ + "/" + c.name + ".json";
        if (c.report) {
            ASSERT_TRUE(
                wavefix::writeFile(path, Bytes(c.report, c.report + std::strlen(c.report))));
        }
        // Status 2 marks a command refused before it began, apart from the 1 of a run in which
        // some terminal did not commit.
        EXPECT_EQ(write({"--terminals", siteFile, "--only-failed", path}), 2) << c.name;
        EXPECT_EQ(output_.err.find("tavctl: write: --only-failed: " + path + " "), 0u)
            << c.name << ": " << output_.err;
        EXPECT_NE(output_.err.find(c.error), std::string::npos) << c.name << ": " << output_.err;
        // The first newline must be the last character, which makes the message exactly one line.
        // The prefix check above already rules out an empty message.
        EXPECT_EQ(output_.err.find('\n'), output_.err.size() - 1) << c.name << ": " << output_.err;
    }
    EXPECT_TRUE(terminal.requestSummaries().empty());
}

// A report that names a member twice reads one way here and another way
// elsewhere (here the first counted: gate-1 would be committed and left
// alone): --only-failed and restore --undo refuse it with one line and touch
// no terminal.
TEST_F(TavctlReport, AReportThatNamesAMemberTwiceIsRefused) {
    termsim::TerminalUnderTest& terminal = start("gate-1", {});
    const std::string siteFile = site("site.txt", {terminal.address() + " gate-1"});
    struct Case {
        const char* name;
        const char* report;
        const char* member;
    };
    // One duplicate sits in the outermost object and one inside a terminal's entry, so the check
    // has to cover nested objects too.
    const Case cases[] = {
        {"forged terminals",
         R"({"command":"write","terminals":[{"name":"gate-1","ok":true,"outcome":"committed",)"
         R"("undoGeneration":1}],"terminals":[{"name":"gate-1","ok":false,"outcome":"failed"}]})",
         "terminals"},
        {"forged outcome",
         R"({"command":"write","terminals":[{"name":"gate-1","outcome":"committed",)"
         R"("undoGeneration":1,"outcome":"failed"}]})",
         "outcome"},
    };
    for (const Case& c : cases) {
        const std::string path = work_ + "/" + c.name + ".json";
        ASSERT_TRUE(wavefix::writeFile(path, Bytes(c.report, c.report + std::strlen(c.report))));
        // Both commands must give the same wording after their own prefix, and each message is
        // compared whole.
        const std::string refusal =
            path + " is not JSON: an object names the member \"" + c.member + "\" twice\n";
        EXPECT_EQ(write({"--terminals", siteFile, "--only-failed", path}), 2) << c.name;
        EXPECT_EQ(output_.err, "tavctl: write: --only-failed: " + refusal) << c.name;
        EXPECT_EQ(output_.out, "") << c.name;
        // runTavctl is called directly here, so output_ is emptied first to keep the write's
        // message out of the comparison below.
        output_ = tavctl::CommandOutput();
        EXPECT_EQ(tavctl::runTavctl({"restore", "--terminals", siteFile, "--from",
                                     work_ + "/backup", "--undo", path},
                                    output_),
                  2)
            << c.name;
        EXPECT_EQ(output_.err, "tavctl: restore: --undo: " + refusal) << c.name;
    }
    EXPECT_TRUE(terminal.requestSummaries().empty());
}

// restore's record names each terminal's folder and its package's digest;
// a report that cannot be saved is said and fails the run.
TEST_F(TavctlReport, RestoreRecordsEachTerminalsPackage) {
    termsim::TerminalUnderTest& terminal = start("gate-1", {});
    const std::string folder = work_ + "/saved";
    const Bytes package = termsim::makePackage({300, 0, 0, 0, 0, 100}, 7);
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(wavefix::writeFile(folder + "/package.bin", package));
    const std::string report = work_ + "/restore.txt";

    output_ = tavctl::CommandOutput();
    EXPECT_EQ(
        tavctl::runTavctl({"restore", "--terminal", terminal.address(), "--report", report, folder},
                          output_),
        0)
        << output_.out << output_.err;
    const std::string text = termsim::readWholeFile(report);
    EXPECT_NE(
        text.find("\n    package  " + folder + "/package.bin  " + std::to_string(package.size()) +
                  " bytes  sha256 " + tavctl::sha256Hex(package) + "\n"),
        std::string::npos)
        << text;
    // A restore takes a finished package and no prompt files, so its record must not list any.
    EXPECT_EQ(text.find("prompt "), std::string::npos) << text;

    output_ = tavctl::CommandOutput();
    EXPECT_EQ(tavctl::runTavctl({"restore", "--terminal", terminal.address(), "--report",
                                 work_ + "/no-such-folder/r.txt", folder},
                                output_),
              1);
    // The missing folder affects only the report. The status is 1 and not 2, because the restore
    // itself was carried out.
    EXPECT_EQ(output_.err.find("tavctl: restore: the report cannot be saved: "), 0u) << output_.err;
    // The earlier restore stored these same bytes, so this shows that the run with the unsaved
    // report left the terminal's package intact.
    EXPECT_EQ(fileBytes(terminal.storePath("package.bin")), package);
}

}  // namespace
