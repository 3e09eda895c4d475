// What termsim finds in its store folder besides its own files: leftovers of
// a broken commit are removed at start, what it cannot take for its own
// stops it with a clear message, and a link planted under any name it
// writes is replaced, never followed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client_session.h"
#include "commit_package.h"
#include "messages.h"
#include "test_fixtures.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned kTimeoutMs = 3000;
// Written to files outside the store and compared afterwards: any other content means that termsim
// wrote through a link.
const std::string kOutsideText = "not termsim's to write";

// The stream is a temporary, so the file is flushed and closed when the statement ends, before
// termsim or a later check can read it. An existing file is emptied first.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Keeps the store and a folder of victims side by side under one work folder. Tests plant things
// in the store, run termsim on it, then look at both sides. The store exists before termsim
// starts, so it can be filled in advance.
class StoreContents : public ::testing::Test {
protected:
    void SetUp() override {
        work_ = termsim::makeTempDirectory("store-contents-");
        ASSERT_FALSE(work_.empty());
        fs::create_directory(store());
        fs::create_directory(outside());
    }
    void TearDown() override { fs::remove_all(work_); }

    std::string store() const { return work_ + "/store"; }
    std::string storeFile(const std::string& name) const { return store() + "/" + name; }
    std::string outside() const { return work_ + "/outside"; }

    long commit(termsim::TerminalUnderTest& terminal, const std::vector<uint8_t>& package) {
        return termsim::commitPackage(terminal, package, kTimeoutMs);
    }

    // A store that committed `package`, made by termsim itself.
    void commitWithTermsim(const std::vector<uint8_t>& package) {
        std::string error;
        auto terminal = termsim::TerminalUnderTest::start(termsim::LinkKind::Tcp, work_, {}, error);
        ASSERT_TRUE(terminal) << error;
        ASSERT_EQ(commit(*terminal, package), ZQ_OK);
        // Stopping must succeed before the caller goes on, so that leftovers are planted in a
        // store no running process holds.
        ASSERT_EQ(terminal->process().stop(), 0);
    }

    // Runs termsim on the store until it exits by itself.
    int runOnStore(std::string& errors) {
        std::string output;
        // Port 0 lets the system choose a free one. The run is bounded to 5 seconds, in case
        // termsim accepts the store and keeps serving.
        return termsim::runTermsim({"--listen", "127.0.0.1:0", "--store", store()}, work_, 5000,
                                   output, errors);
    }

    std::string work_;
};

TEST_F(StoreContents, WhatTermsimCannotTakeForItsOwnStopsItWithOneClearMessage) {
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so both folders are passed
        // in, even to cases that need just one.
        void (*plant)(const std::string& store, const std::string& outside);
        const char* says;
    };
    const Case cases[] = {
        {"package.bin a directory",
         [](const std::string& store, const std::string&) {
             fs::create_directory(store + "/package.bin");
         },
         "package.bin is not a regular file"},
        {"package.bin a link",
         [](const std::string& store, const std::string& outside) {
             // The target is a regular file, so a check that followed the link would find nothing
             // wrong. The expected message shows that the link itself is looked at.
             fs::create_symlink(outside + "/victim", store + "/package.bin");
         },
         "package.bin is not a regular file"},
        {"package.bin not a package",
         [](const std::string& store, const std::string&) {
             writeText(store + "/package.bin", "garbage");
         },
         "package.bin is not a wave package"},
        {"a slot file a directory",
         [](const std::string& store, const std::string&) {
             fs::create_directory(store + "/slot2.wav");
         },
         "slot2.wav is not a regular file"},
        {"requests.jsonl a link",
         [](const std::string& store, const std::string& outside) {
             fs::create_symlink(outside + "/victim", store + "/requests.jsonl");
         },
         "requests.jsonl"},
        {"the store a file",
         [](const std::string& store, const std::string&) {
             // A file cannot be created where a folder stands, so the folder goes first.
             fs::remove_all(store);
             writeText(store, "");
         },
         "is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Works whether the last case left a folder or a file here, and removes planted links
        // without touching their targets.
        fs::remove_all(store());
        fs::create_directory(store());
        writeText(outside() + "/victim", kOutsideText);
        c.plant(store(), outside());
        std::string errors;
        EXPECT_EQ(runOnStore(errors), 1) << errors;
        EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
        // One newline means one line of message, so a second complaint about the same store fails
        // the case.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_EQ(termsim::readWholeFile(outside() + "/victim"), kOutsideText);
    }
}

TEST_F(StoreContents, LeftoversOfABrokenCommitAreRemovedAtStart) {
    // Only slots 0 and 5 have data, so a clean store holds the .raw and .wav files of just those
    // two, beside package.bin and requests.jsonl.
    const std::vector<uint8_t> package = termsim::makePackage({200, 0, 0, 0, 0, 300}, 7);
    commitWithTermsim(package);
    fs::create_directory(storeFile("package.bin.tmp"));
    writeText(storeFile("package.bin.tmp/inner"), "x");
    writeText(storeFile("slot3.raw.tmp"), "half a slot");
    fs::create_directory(storeFile("slot4.wav.tmp"));
    // A clean-up that followed this link while emptying the folder would delete what lies outside;
    // the last two checks of the test would notice.
    fs::create_symlink(outside(), storeFile("slot4.wav.tmp/escape"));
    writeText(outside() + "/victim", kOutsideText);
    fs::create_symlink(outside() + "/victim", storeFile("slot1.raw.tmp"));
    // This name has no .tmp ending. It must go because slot 1 of the committed package is empty.
    writeText(storeFile("slot1.raw"), "a slot the package does not have");

    std::string error;
    auto terminal = termsim::TerminalUnderTest::start(termsim::LinkKind::Tcp, work_, {}, error);
    ASSERT_TRUE(terminal) << error;
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(store())) {
        left.push_back(entry.path().filename().string());
    }
    // Directory iteration has no set order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"package.bin", "requests.jsonl", "slot0.raw",
                                              "slot0.wav", "slot5.raw", "slot5.wav"}));
    EXPECT_EQ(termsim::readWholeFile(storeFile("package.bin")),
              std::string(package.begin(), package.end()));
    EXPECT_EQ(termsim::readWholeFile(outside() + "/victim"), kOutsideText);
    EXPECT_TRUE(fs::exists(outside()));
}

TEST_F(StoreContents, ALinkUnderAnyNameTheStoreWritesIsReplacedNotFollowed) {
    std::string error;
    auto terminal = termsim::TerminalUnderTest::start(termsim::LinkKind::Tcp, work_, {}, error);
    ASSERT_TRUE(terminal) << error;
    // Planted while termsim runs, so that the commit itself meets them.
    std::vector<std::string> planted = {"package.bin", "package.bin.tmp"};
    // Six slots with four suffixes give 24 names, 26 with the two for the package: final and
    // temporary names alike.
    for (int slot = 0; slot < 6; ++slot) {
        for (const char* suffix : {".raw", ".wav", ".raw.tmp", ".wav.tmp"}) {
            planted.push_back("slot" + std::to_string(slot) + suffix);
        }
    }
    for (const std::string& name : planted) {
        // Each link gets a target of its own, so a failure names the link that was followed.
        writeText(outside() + "/" + name, kOutsideText);
        fs::create_symlink(outside() + "/" + name, storeFile(name));
    }
    const std::vector<uint8_t> package = termsim::makePackage({120, 130, 0, 0, 0, 160}, 8);
    EXPECT_EQ(commit(*terminal, package), ZQ_OK);

    for (const std::string& name : planted) {
        EXPECT_EQ(termsim::readWholeFile(outside() + "/" + name), kOutsideText) << name;
    }
    // Reading would follow a link, so matching bytes alone do not prove a regular file; the
    // untouched targets above and the link check below complete the proof.
    EXPECT_EQ(termsim::readWholeFile(storeFile("package.bin")),
              std::string(package.begin(), package.end()));
    // Links left under the names of slots this package does not have go at
    // the next start; none is left under a name of the committed set.
    for (const fs::directory_entry& entry : fs::directory_iterator(store())) {
        // extension() gives only the last suffix, so slot2.raw.tmp counts as .tmp and is passed
        // over, while slot2.raw is checked.
        if (entry.path().extension() != ".tmp") {
            EXPECT_FALSE(entry.is_symlink()) << entry.path();
        }
    }
    // exists() follows links and the target outside is still there, so false means that the
    // planted link itself is gone. Slot 2 is empty in this package.
    EXPECT_FALSE(fs::exists(storeFile("slot2.raw")));
}

}  // namespace
