// A read that cannot save, or that is killed at any file operation of its
// save, leaves the folder holding exactly the earlier set or exactly the new
// one; the next run puts back a set a kill left between two renames and
// removes what the kill left beside the folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "commit_package.h"
#include "test_fixtures.h"
#include "wav_fixtures.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned kTimeoutMs = 3000;
constexpr int kKilled = 128 + SIGKILL;
// Far more than any save takes; a loop that gets here never saw one finish.
constexpr unsigned kMostOperations = 60;

using FolderFiles = std::map<std::string, std::string>;

// Every entry of `folder`; anything but a regular file shows as a marker.
FolderFiles filesIn(const std::string& folder) {
    FolderFiles files;
    if (!fs::is_directory(folder)) return files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename().string()] =
            entry.is_regular_file() && !entry.is_symlink()
                ? termsim::readWholeFile(entry.path().string())
                : "<not a regular file>";
    }
    return files;
}

std::string names(const FolderFiles& files) {
    std::string text;
    for (const auto& file : files) text += file.first + " ";
    return text;
}

// How tavctl ends: its exit status, or 128 + the signal that ended it.
struct ChildLimits {
    std::string killAtOperation;  // "" for none
    long fileSizeLimit = -1;      // bytes a file may grow to, as on a full disk; -1 none
};

int runTavctl(const std::vector<std::string>& arguments, const ChildLimits& limits) {
    const pid_t child = fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        if (!limits.killAtOperation.empty()) {
            setenv("TAVCTL_KILL_AT_FILE_OP", limits.killAtOperation.c_str(), 1);
        }
        if (limits.fileSizeLimit >= 0) {
            const rlim_t bytes = static_cast<rlim_t>(limits.fileSizeLimit);
            const struct rlimit limit = {bytes, bytes};
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails, as on a full disk
        }
        std::vector<char*> argv = {const_cast<char*>("tavctl")};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(TAVCTL_BINARY, argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

class TavctlSave : public ::testing::Test {
protected:
    void SetUp() override {
        work_ = termsim::makeTempDirectory("tavctl-save-");
        ASSERT_FALSE(work_.empty());
        std::string error;
        terminal_ = termsim::TerminalUnderTest::start(termsim::LinkKind::Tcp, work_, {}, error);
        ASSERT_TRUE(terminal_) << error;
        site_ = work_ + "/site";
        folder_ = site_ + "/gate";
        // The two sets as a read saves them: the earlier one in the folder.
        ASSERT_NO_FATAL_FAILURE(
            commitAndRead(termsim::makePackage({300, 0, 500, 700, 0, 90}, 1), work_ + "/old-set"));
        ASSERT_NO_FATAL_FAILURE(
            commitAndRead(termsim::makePackage({0, 600, 0, 400, 800, 0}, 2), work_ + "/new-set"));
        oldSet_ = filesIn(work_ + "/old-set");
        newSet_ = filesIn(work_ + "/new-set");
    }

    void TearDown() override {
        terminal_.reset();
        fs::remove_all(work_);
    }

    void commitAndRead(const std::vector<uint8_t>& package, const std::string& folder) {
        ASSERT_EQ(termsim::commitPackage(*terminal_, package, kTimeoutMs), ZQ_OK);
        ASSERT_EQ(readInProcess(terminal_->address(), folder), 0) << output_.out << output_.err;
    }

    int readInProcess(const std::string& address, const std::string& folder) {
        output_ = tavctl::CommandOutput();
        return tavctl::runTavctl({"read", "--terminal", address, "--timeout", "300", folder},
                                 output_);
    }

    // The site holds the folder with the earlier set and nothing else.
    void resetSite() {
        fs::remove_all(site_);
        fs::create_directories(site_);
        fs::copy(work_ + "/old-set", folder_);
    }

    std::string work_;
    std::string site_;
    std::string folder_;
    FolderFiles oldSet_;
    FolderFiles newSet_;
    std::unique_ptr<termsim::TerminalUnderTest> terminal_;
    tavctl::CommandOutput output_;
};

TEST_F(TavctlSave, ASaveThatFailsKeepsTheEarlierSetWhole) {
    struct Case {
        const char* name;
        const char* entry;  // made in the folder first: a sub-folder, or a file of the operator's
        bool isFolder;
        long fileSizeLimit;  // -1: none
        const char* reason;
    };
    const Case cases[] = {
        {"a folder where slot 4's file goes", "4-reverify.wav", true, -1, "4-reverify.wav"},
        {"an operator's notes", "notes.txt", false, -1,
         "\"notes.txt\", which tavctl did not write"},
        {"a full disk", nullptr, false, 1000, ""},
    };
    for (const Case& c : cases) {
        resetSite();
        if (c.entry && c.isFolder) {
            fs::remove(folder_ + "/" + c.entry);
            fs::create_directory(folder_ + "/" + c.entry);
        }
        if (c.entry && !c.isFolder) {
            fs::copy_file(work_ + "/old-set/package.bin", folder_ + "/" + c.entry);
        }
        const FolderFiles before = filesIn(folder_);
        if (c.fileSizeLimit < 0) {
            EXPECT_EQ(readInProcess(terminal_->address(), folder_), 1) << c.name;
            EXPECT_NE(output_.out.find("FAILED at save: "), std::string::npos)
                << c.name << output_.out;
            EXPECT_NE(output_.out.find(c.reason), std::string::npos)
                << c.name << ": " << output_.out;
        } else {
            EXPECT_EQ(runTavctl({"read", "--terminal", terminal_->address(), folder_},
                                {"", c.fileSizeLimit}),
                      1)
                << c.name;
        }
        EXPECT_TRUE(filesIn(folder_) == before)
            << c.name << ": the folder holds " << names(filesIn(folder_));
        EXPECT_EQ(names(filesIn(site_)), "gate ") << c.name << ": nothing is left beside it";
    }
}

TEST_F(TavctlSave, AKillAtAnyFileOperationLeavesTheEarlierOrTheNewSet) {
    bool killedBefore = false;
    bool replaced = false;
    bool killedBetweenRenames = false;
    unsigned operation = 1;
    for (; operation < kMostOperations; ++operation) {
        resetSite();
        const int status = runTavctl({"read", "--terminal", terminal_->address(), folder_},
                                     {std::to_string(operation), -1});
        if (status == 0) {  // the save ended before this operation
            EXPECT_TRUE(filesIn(folder_) == newSet_) << names(filesIn(folder_));
            EXPECT_EQ(names(filesIn(site_)), "gate ");
            break;
        }
        ASSERT_EQ(status, kKilled) << "operation " << operation;
        const FolderFiles left = filesIn(folder_);
        // Between the two renames the earlier set waits beside the folder.
        const bool betweenRenames =
            !fs::exists(folder_) && filesIn(folder_ + ".tavctl-old") == oldSet_;
        EXPECT_TRUE(left == oldSet_ || left == newSet_ || betweenRenames)
            << "killed before file operation " << operation << ", the folder holds " << names(left);

        // The next run, even one that cannot reach its terminal, sets the folder right.
        EXPECT_EQ(readInProcess("127.0.0.1:1", folder_), 1);
        const bool isNew = filesIn(folder_) == newSet_;
        EXPECT_TRUE(isNew || filesIn(folder_) == oldSet_)
            << "operation " << operation << ": " << names(filesIn(folder_));
        EXPECT_FALSE(betweenRenames && isNew)
            << "operation " << operation << " puts back the earlier set";
        EXPECT_EQ(names(filesIn(site_)), "gate ") << "operation " << operation;
        // One swap: before it every kill keeps the earlier set, after it every kill gives the new
        // one.
        EXPECT_FALSE(replaced && !isNew) << "operation " << operation;
        killedBetweenRenames = killedBetweenRenames || betweenRenames;
        killedBefore = killedBefore || !isNew;
        replaced = replaced || isNew;
        if (HasFailure()) return;
    }
    EXPECT_LT(operation, kMostOperations) << "the save never finished";
    EXPECT_TRUE(killedBefore && replaced) << "kills fell on both sides of the swap";
    EXPECT_TRUE(killedBetweenRenames) << "one kill fell between the two renames";
}

// A backup killed at any file operation never loses the backup it found
// (an unnumbered one, which becomes generation 0), and every command that
// reads the backups sets them right first: a restore of the site goes ahead.
TEST_F(TavctlSave, AKillDuringABackupLosesNoGenerationAndRestoreSetsItRight) {
    const wavefix::PromptSet prompts =
        wavefix::writePromptSet(work_, {400, 500, 300, 600, 700, 200}, 5);
    const std::string siteFile = work_ + "/site.txt";
    const std::string line = terminal_->address() + " gate\n";
    ASSERT_TRUE(wavefix::writeFile(siteFile, wavefix::Bytes(line.begin(), line.end())));
    std::vector<std::string> write = {"write", "--terminals", siteFile, "--backup", site_};
    write.insert(write.end(), prompts.paths.begin(), prompts.paths.end());
    const std::string earlier = oldSet_.at("package.bin");
    unsigned operation = 1;
    for (; operation < kMostOperations; ++operation) {
        resetSite();
        const int status = runTavctl(write, {std::to_string(operation), -1});
        ASSERT_TRUE(status == 0 || status == kKilled)
            << "operation " << operation << ": " << status;
        output_ = tavctl::CommandOutput();
        EXPECT_EQ(tavctl::runTavctl(
                      {"restore", "--dry-run", "--terminals", siteFile, "--from", site_}, output_),
                  0)
            << "operation " << operation << ": " << output_.out << output_.err;
        const bool kept = filesIn(folder_).count("package.bin") &&
                          (filesIn(folder_).at("package.bin") == earlier ||
                           filesIn(folder_ + "@0")["package.bin"] == earlier);
        EXPECT_TRUE(kept) << "operation " << operation << ": the earlier backup is gone; "
                          << names(filesIn(site_));
        if (status == 0 || HasFailure()) break;
    }
    EXPECT_LT(operation, kMostOperations) << "the backup never finished";
    EXPECT_EQ(names(filesIn(site_)), "gate gate@0 ");
}

}  // namespace
