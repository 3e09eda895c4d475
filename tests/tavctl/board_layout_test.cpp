// The live board's lines from the jobs' states and the console's size: never
// taller than the console less the cursor's line nor wider than it less one
// column, the summary first and counting every job, the running ones below.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_layout.h"

namespace {

using tavctl::boardLines;
using tavctl::ConsoleSize;
using tavctl::JobPhase;
using tavctl::JobView;

// `phases` as one letter a job: w(aiting), r(unning), d(one), f(ailed); each
// job's package 1000 bytes, half of it moved while it runs.
std::vector<JobView> jobsOf(const std::string& phases) {
    // Waiting and failed jobs set no moved bytes, but their 1000 bytes still count in the total.
    std::vector<JobView> jobs;
    for (char phase : phases) {
        JobView job;
        job.name = "gate-" + std::to_string(jobs.size() + 1);
        job.bytesTotal = 1000;
        if (phase == 'w') job.text = "waiting";
        if (phase == 'r')
            job.phase = JobPhase::Running, job.text = "writing 50%", job.bytesMoved = 500;
        if (phase == 'd') job.phase = JobPhase::Done, job.text = "committed", job.bytesMoved = 1000;
        if (phase == 'f') job.phase = JobPhase::Failed, job.text = "FAILED at open";
        jobs.push_back(job);
    }
    return jobs;
}

TEST(BoardLayout, FitsTheConsoleAndCountsEveryJob) {
    const struct {
        const char* name;
        std::string phases;
        double left;  // the estimate given, -1 for none
        ConsoleSize size;
        std::vector<std::string> lines;
    } cases[] = {
        {"all waiting",
         "wwww",
         -1,
         {24, 80},
         {"0 done, 0 failed, 0 running, 4 waiting; 0.0 of 4.0 kB; 0:20 elapsed"}},
        {"one finished while others wait",
         "drww",
         33,
         {24, 100},
         {"1 done, 0 failed, 1 running, 2 waiting; 1.5 of 4.0 kB; 0:20 elapsed, about 0:33 left",
          "gate-2  writing 50%"}},
        // 87 columns in full: the shorter form fits 80 instead of being cut.
        {"the summary's shorter form on 80 columns",
         "ddddddddddffrrrrrrrrwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww"
         "wwwwwwwwwww",
         250,
         {2, 80},
         {"10 done, 2 failed, 8 running, 80 waiting; 14.0/100.0 kB; 0:20, 4:10 left"}},
        {"more running than rows",
         "ddfrrrrrrrrw",
         20,
         {6, 100},
         {"2 done, 1 failed, 8 running, 1 waiting; 6.0 of 12.0 kB; 0:20 elapsed, about 0:20 left",
          "gate-4   writing 50%", "gate-5   writing 50%", "gate-6   writing 50%",
          "+5 more running"}},
        {"the same after a resize to 3 rows of 30 columns",
         "ddfrrrrrrrrw",
         20,
         {3, 30},
         {"2 done, 1 failed, 8 running, ", "+8 more running"}},
        {"all running fit",
         "rrr",
         20,
         {5, 30},
         {"0 done, 0 failed, 3 running, ", "gate-1  writing 50%", "gate-2  writing 50%",
          "gate-3  writing 50%"}},
        {"a console of one row still gets the summary", "ddd", -1, {1, 1}, {"3"}},
        {"every one ended: no estimate",
         "dfd",
         20,
         {24, 80},
         {"2 done, 1 failed, 0 running, 0 waiting; 2.0 of 3.0 kB; 0:20 elapsed"}},
    };
    for (const auto& test : cases) {
        const std::vector<JobView> jobs = jobsOf(test.phases);
        size_t nameWidth = 0;
        for (const JobView& job : jobs) nameWidth = std::max(nameWidth, job.name.size());
        EXPECT_EQ(boardLines(jobs, nameWidth, {20.0, test.left}, test.size), test.lines)
            << test.name;
    }
}

// The Ctrl-C acknowledgement stays on the board, under the summary.
TEST(BoardLayout, KeepsTheNoticeUnderTheSummary) {
    const std::vector<JobView> jobs = jobsOf("drr");
    const std::vector<std::string> lines =
        boardLines(jobs, 6, {20.0, -1}, {4, 80}, "Ctrl-C: no further write starts");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Ctrl-C: no further write starts");
    EXPECT_EQ(lines[2], "+2 more running");
}

TEST(BoardLayout, SaysBytesInTheUnitOfTheWhole) {
    const struct {
        uint64_t moved, total;
        const char* figure;
    } cases[] = {
        {300, 900, "; 300 of 900 B; "},
        {393228, 19661400, "; 0.4 of 19.7 MB; "},
    };
    for (const auto& test : cases) {
        JobView job;
        job.phase = JobPhase::Running;
        job.bytesMoved = test.moved;
        job.bytesTotal = test.total;
        const std::string summary = tavctl::summaryLine({job}, {0, -1});
        EXPECT_NE(summary.find(test.figure), std::string::npos) << summary;
    }
}

}  // namespace
