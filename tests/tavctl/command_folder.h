// What tavctl's command tests on files share: a folder of their own, gone
// afterwards, and the command run in-process with its output kept.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "commands.h"
#include "test_fixtures.h"

namespace tavctltest {

class CommandFolderTest : public ::testing::Test {
protected:
    // `prefix` starts the folder's name, so a folder left by a crash says whose it is.
    explicit CommandFolderTest(const char* prefix) : prefix_(prefix) {}

    void SetUp() override {
        work_ = termsim::makeTempDirectory(prefix_);
        ASSERT_FALSE(work_.empty());
    }
    void TearDown() override {
        if (!work_.empty()) std::filesystem::remove_all(work_);
    }

    std::string path(const std::string& name) const { return work_ + "/" + name; }

    int run(const std::vector<std::string>& arguments) {
        output_ = tavctl::CommandOutput();
        return tavctl::runTavctl(arguments, output_);
    }

    std::string work_;
    tavctl::CommandOutput output_;

private:
    const char* prefix_;
};

}  // namespace tavctltest
