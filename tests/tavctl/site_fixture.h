// What the tests of tavctl's many-terminal commands share: a folder of their
// own holding six prompts, real termsim terminals started in it, and the
// command run in-process with its output kept.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "test_fixtures.h"
#include "wav_fixtures.h"

namespace tavctltest {

inline wavefix::Bytes fileBytes(const std::string& path) {
    const std::string text = termsim::readWholeFile(path);
    return wavefix::Bytes(text.begin(), text.end());
}

class SiteTest : public ::testing::Test {
protected:
    // The folder, named from `prefix`, and the six prompts of `sizes` sample
    // bytes, slot k made with seed firstSeed + k; `expected_` is their package.
    void makeSite(const char* prefix, const std::array<size_t, 6>& sizes, uint8_t firstSeed) {
        work_ = termsim::makeTempDirectory(prefix);
        ASSERT_FALSE(work_.empty());
        const wavefix::PromptSet prompts = wavefix::writePromptSet(work_, sizes, firstSeed);
        ASSERT_EQ(prompts.paths.size(), 6u);
        prompts_ = prompts.paths;
        expected_ = prompts.package;
    }

    void TearDown() override {
        terminals_.clear();
        if (!work_.empty()) std::filesystem::remove_all(work_);
    }

    // Starts termsim in work_/NAME, holding `previous` as its committed
    // package when one is given.
    termsim::TerminalUnderTest& startTerminal(const std::string& name, termsim::LinkKind kind,
                                              const std::vector<std::string>& options,
                                              const wavefix::Bytes* previous = nullptr) {
        const std::string folder = work_ + "/" + name;
        std::filesystem::create_directories(folder + "/store");
        if (previous) {
            EXPECT_TRUE(wavefix::writeFile(folder + "/store/package.bin", *previous));
        }
        std::string error;
        terminals_.push_back(termsim::TerminalUnderTest::start(kind, folder, options, error));
        EXPECT_TRUE(terminals_.back()) << name << ": " << error;
        return *terminals_.back();
    }

    // The file work_/NAME holding `text`, e.g. a terminals file.
    std::string writeSiteFile(const std::string& name, const std::string& text) {
        const std::string path = work_ + "/" + name;
        EXPECT_TRUE(wavefix::writeFile(path, wavefix::Bytes(text.begin(), text.end())));
        return path;
    }

    // Runs tavctl with `arguments`, the output kept in `output_`.
    int runTavctl(const std::vector<std::string>& arguments) {
        output_ = tavctl::CommandOutput();
        return tavctl::runTavctl(arguments, output_);
    }

    // "write" with `arguments` and the six prompts.
    int runWrite(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "write");
        arguments.insert(arguments.end(), prompts_.begin(), prompts_.end());
        return runTavctl(arguments);
    }

    std::string work_;
    std::vector<std::string> prompts_;
    wavefix::Bytes expected_;
    std::vector<std::unique_ptr<termsim::TerminalUnderTest>> terminals_;
    tavctl::CommandOutput output_;
};

}  // namespace tavctltest
