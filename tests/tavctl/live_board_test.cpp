// The live progress board of "tavctl write" to fifty terminals, read back
// from a console of six rows through a screen model: once the run is over,
// no line of it says a terminal waits or runs that the report says
// committed, and its summary counts all fifty done; a console resized
// mid-run ends the same; a dumb console gets plain lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "console_run.h"
#include "test_fixtures.h"
#include "wav_fixtures.h"

namespace {

constexpr size_t kTerminals = 50;
constexpr char kAllDone[] = "50 done, 0 failed, 0 running, 0 waiting; ";

std::string nameOf(size_t index) {
    char name[8];
    std::snprintf(name, sizeof name, "t%02zu", index + 1);
    return name;
}

// The report line of terminal `name`, "" when there is none.
std::string reportOf(const std::string& report, const std::string& name) {
    const size_t at = report.find(name + "  ");
    if (at == std::string::npos) return "";
    return report.substr(at, report.find('\n', at) - at);
}

// A line that claims a terminal is still at work or not yet begun.
bool claimsUnfinished(const std::string& line) {
    static const std::regex unfinished("waiting|running|writing|Working|Wave|Write OK");
    return line.rfind(kAllDone, 0) != 0 && std::regex_search(line, unfinished);
}

class LiveBoard : public ::testing::Test {
protected:
    void SetUp() override {
        work_ = termsim::makeTempDirectory("tavctl-board-");
        ASSERT_FALSE(work_.empty());
        prompts_ = wavefix::writePromptSet(work_, {200, 200, 200, 200, 200, 200}, 1).paths;
        ASSERT_EQ(prompts_.size(), 6u);
        std::string file;
        for (size_t i = 0; i < kTerminals; ++i) {
            const std::string folder = work_ + "/" + nameOf(i);
            std::filesystem::create_directories(folder);
            std::string error;
            terminals_.push_back(
                termsim::TerminalUnderTest::start(termsim::LinkKind::Tcp, folder, {}, error));
            ASSERT_TRUE(terminals_.back()) << nameOf(i) << ": " << error;
            file += terminals_.back()->address() + "  " + nameOf(i) + "\n";
        }
        ASSERT_TRUE(wavefix::writeFile(work_ + "/site.txt", {file.begin(), file.end()}));
    }

    void TearDown() override {
        terminals_.clear();
        std::filesystem::remove_all(work_);
    }

    screen::ConsoleResult write(screen::ConsoleRun run, screen::ScreenModel& screen) {
        run.arguments = {"write", "--terminals", work_ + "/site.txt", "--jobs", "8"};
        run.arguments.insert(run.arguments.end(), prompts_.begin(), prompts_.end());
        return screen::runOnConsole(run, work_ + "/report.txt", screen);
    }

    std::string work_;
    std::vector<std::string> prompts_;
    std::vector<std::unique_ptr<termsim::TerminalUnderTest>> terminals_;
};

// A board line naming a terminal says what the report says of it.
void expectAgreesWithReport(const std::vector<std::string>& lines, const std::string& report) {
    static const std::regex jobLine("(t[0-9][0-9])  (.*)");
    for (const std::string& line : lines) {
        std::smatch match;
        if (!std::regex_match(line, match, jobLine)) continue;
        EXPECT_NE(reportOf(report, match[1]).find(match[2]), std::string::npos)
            << "board: " << line << "\nreport: " << reportOf(report, match[1]);
    }
}

TEST_F(LiveBoard, EndsAsTheReportSaysInAConsoleOfSixRows) {
    // The first run commits; the terminals then hold the package, and the
    // runs after it leave each unchanged.
    const struct {
        const char* name;
        screen::ConsoleRun run;
        bool keepsEveryLine;  // each terminal's outcome is still on the console or above it
        const char* count;    // the report's closing count
    } cases[] = {
        {"6x100", {{}, "xterm", 6, 100, "", 0, 0, ""}, true, "50 of 50 terminals committed"},
        {"resized to 4x60 mid-run",
         {{}, "xterm", 6, 100, "t10  unchanged", 4, 60, ""},
         false,
         "0 changed, 50 unchanged, 0 failed"},
        {"grown to 12x120 mid-run",
         {{}, "xterm", 6, 100, "t10  unchanged", 12, 120, ""},
         false,
         "0 changed, 50 unchanged, 0 failed"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        screen::ScreenModel console(test.run.rows, test.run.columns);
        const screen::ConsoleResult result = write(test.run, console);
        ASSERT_EQ(result.status, 0) << result.report << result.sent;
        ASSERT_NE(result.report.find(test.count), std::string::npos) << result.report;
        EXPECT_TRUE(console.unknown().empty()) << console.unknown().front();
        EXPECT_EQ(result.resized, !test.run.resizeAfter.empty());

        std::vector<std::string> screen = console.lines();
        while (!screen.empty() && screen.back().empty()) screen.pop_back();
        ASSERT_FALSE(screen.empty());
        EXPECT_EQ(screen.back().rfind(kAllDone, 0), 0u) << screen.back();
        const std::vector<std::string> seen = test.keepsEveryLine ? console.everything() : screen;
        for (const std::string& line : seen) EXPECT_FALSE(claimsUnfinished(line)) << line;
        expectAgreesWithReport(seen, result.report);
        if (!test.keepsEveryLine) continue;
        for (size_t i = 0; i < kTerminals; ++i) {
            EXPECT_EQ(std::count(seen.begin(), seen.end(), nameOf(i) + "  committed"), 1)
                << nameOf(i);
        }
    }
}

// Ctrl-C leaves terminals not started: the board counts them as the report
// does, failed, and says no terminal still waits or runs.
TEST_F(LiveBoard, AnInterruptedRunEndsAsTheReportSays) {
    screen::ScreenModel console(6, 100);
    const screen::ConsoleResult result =
        write({{}, "xterm", 6, 100, "", 0, 0, "t05  committed"}, console);
    ASSERT_TRUE(result.interrupted);
    ASSERT_EQ(result.status, 1) << result.report << result.sent;
    size_t committed = 0;
    for (size_t i = 0; i < kTerminals; ++i) {
        if (reportOf(result.report, nameOf(i)).find("  committed  ") != std::string::npos) {
            ++committed;
        }
    }
    ASSERT_LT(committed, kTerminals) << result.report;
    std::vector<std::string> screen = console.lines();
    while (!screen.empty() && screen.back().empty()) screen.pop_back();
    ASSERT_FALSE(screen.empty());
    const std::string summary = std::to_string(committed) + " done, " +
                                std::to_string(kTerminals - committed) +
                                " failed, 0 running, 0 waiting; ";
    // The acknowledgement stays on the board, under its summary, to the end.
    ASSERT_GE(screen.size(), 2u);
    EXPECT_EQ(screen[screen.size() - 2].rfind(summary, 0), 0u) << screen[screen.size() - 2] << "\n"
                                                               << result.report;
    EXPECT_EQ(screen.back().rfind("Ctrl-C: ", 0), 0u) << screen.back();
    const std::vector<std::string> all = console.everything();
    expectAgreesWithReport(all, result.report);
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const std::string& line) {
        return line.rfind("Ctrl-C: no further write starts", 0) == 0;
    })) << "the acknowledgement stays above the board";
}

// A console that says it is dumb cannot move its cursor: a line per stage.
TEST_F(LiveBoard, ADumbConsoleGetsALinePerStage) {
    screen::ScreenModel console(6, 100);
    const screen::ConsoleResult result = write({{}, "dumb", 6, 100, "", 0, 0, ""}, console);
    ASSERT_EQ(result.status, 0) << result.report << result.sent;
    EXPECT_EQ(result.sent.find('\033'), std::string::npos) << result.sent;
    for (size_t i = 0; i < kTerminals; ++i) {
        EXPECT_NE(result.sent.find(nameOf(i) + ": committed\r\n"), std::string::npos) << nameOf(i);
    }
}

}  // namespace
