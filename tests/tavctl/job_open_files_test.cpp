// The jobs' open files against a process's limit: under the hard limit
// they run (the soft one raised as needed), over it tavctl refuses them at
// the start and names a --jobs that fits.
#include <gtest/gtest.h>

#include <string>

#include "job_open_files.h"
#include "job_threads.h"

namespace {

struct Case {
    long jobs;
    tavctl::OpenFileLimit limit;
    const char* refusal;
};

TEST(TavctlJobOpenFiles, TheMostJobsFitUnderTheUsualLimit) {
    EXPECT_LE(tavctl::openFilesForJobs(tavctl::kMostJobs), 1024u);
    EXPECT_LT(tavctl::openFilesForJobs(1), tavctl::openFilesForJobs(2));
}

TEST(TavctlJobOpenFiles, JobsOverTheHardLimitAreRefusedWithAJobCountThatFits) {
    const tavctl::OpenFileLimit usual{1024, 1024};
    const tavctl::OpenFileLimit raisable{64, 4096};
    const tavctl::OpenFileLimit tight{256, 256};
    const tavctl::OpenFileLimit none{16, 16};
    const uint64_t exact = tavctl::openFilesForJobs(100);
    const Case cases[] = {
        {256, usual, ""},
        {256, raisable, ""},  // the soft limit is raised, not refused
        {100, {exact, exact}, ""},
        {100, {exact - 1, exact - 1}, "give --jobs 99 or fewer"},
        {256, tight,
         "256 jobs hold up to 800 open files and this process may open 256 "
         "(ulimit -Hn); give --jobs 74 or fewer"},
        {1, none,
         "1 jobs hold up to 35 open files and this process may open 16 (ulimit -Hn); "
         "raise that limit"},
    };
    for (const Case& c : cases) {
        const std::string refusal = tavctl::jobsRefusal(c.jobs, c.limit);
        if (std::string(c.refusal).empty()) {
            EXPECT_EQ(refusal, "") << c.jobs << " jobs, hard limit " << c.limit.hard;
        } else {
            EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
        }
    }
}

}  // namespace
