// The store: replaced whole and only on a verified commit, so a killed
// terminal keeps its prompts; slot files match the package and play.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "byte_order.h"
#include "client_session.h"
#include "messages.h"
#include "test_fixtures.h"
#include "wave_package.h"

namespace {

using proto::kCommandPlayWave;
using proto::kCommandWriteEnd;
using proto::kDataWavePackage;

constexpr unsigned kTimeoutMs = 3000;

// Runs one termsim at a time over a temporary work directory. The store lies in work_/store, not
// in the terminal object, so a test can end one terminal, start another and find what the first
// one left.
class Store : public ::testing::Test {
protected:
    void SetUp() override {
        work_ = termsim::makeTempDirectory("store-");
        ASSERT_FALSE(work_.empty());
    }
    // Lets go of the terminal first, so that the work directory is not deleted under a terminal
    // the fixture still owns.
    void TearDown() override {
        disconnect();
        std::filesystem::remove_all(work_);
    }

    // Drops the current terminal and launches another over the same work_; this is how a test
    // restarts termsim on an existing store. `extra` holds command-line options for this launch
    // only.
    void start(const std::vector<std::string>& extra) {
        disconnect();
        std::string error;
        terminal_ = termsim::TerminalUnderTest::start(termsim::LinkKind::Tcp, work_, extra, error);
        ASSERT_TRUE(terminal_) << error;
        link_ = terminal_->connect(error);
        ASSERT_TRUE(link_) << error;
        session_ = std::make_unique<proto::client::ClientSession>(*link_);
    }

    // The order matters: the session was built on *link_, so it must go before the link, and both
    // go before the terminal they talk to. Calling it with nothing started is harmless, as reset()
    // accepts null pointers.
    void disconnect() {
        session_.reset();
        link_.reset();
        terminal_.reset();
    }

    // Sends the package, then kCommandWriteEnd, which commits it. The end command goes out only
    // after a successful write; otherwise the write's own error is returned, so a transfer cut
    // short never asks for a commit.
    long commit(const std::vector<uint8_t>& package,
                const proto::client::ProgressFn& progress = nullptr) {
        const long written = session_->writeData(kDataWavePackage, package.data(),
                                                 static_cast<uint32_t>(package.size()), 1024,
                                                 nullptr, kTimeoutMs, progress);
        return written == ZQ_OK ? session_->command(kCommandWriteEnd, 0, nullptr, kTimeoutMs)
                                : written;
    }

    std::vector<uint8_t> stored(const std::string& name) const {
        const std::string text = termsim::readWholeFile(work_ + "/store/" + name);
        return std::vector<uint8_t>(text.begin(), text.end());
    }

    bool present(const std::string& name) const {
        return std::filesystem::exists(work_ + "/store/" + name);
    }

    // The slot files that the store must hold for `package`.
    void expectSlotFilesOf(const std::vector<uint8_t>& package) const {
        const proto::wavepkg::Header header = proto::wavepkg::decodeHeader(package.data());
        for (int slot = 0; slot < proto::wavepkg::kSlotCount; ++slot) {
            const std::string raw = "slot" + std::to_string(slot) + ".raw";
            const std::string wav = "slot" + std::to_string(slot) + ".wav";
            // An absent slot must have no files at all, which catches leftovers of an earlier
            // package with more slots.
            if (!header.present[slot]) {
                EXPECT_FALSE(present(raw)) << raw;
                EXPECT_FALSE(present(wav)) << wav;
                continue;
            }
            const uint8_t* block = package.data() + proto::wavepkg::blockOffset(header, slot);
            EXPECT_EQ(stored(raw), std::vector<uint8_t>(block, block + header.length[slot])) << raw;
            // Only the presence of the WAV file is checked here; its header and samples are
            // compared in SlotWavFilesCarryTheConfiguredFormat.
            EXPECT_TRUE(present(wav)) << wav;
        }
    }

    bool anyTemporaryFile() const {
        for (const auto& entry : std::filesystem::directory_iterator(work_ + "/store")) {
            if (entry.path().extension() == ".tmp") return true;
        }
        return false;
    }

    std::string work_;
    // Declared in the order of dependence: members are destroyed in reverse, so session, link and
    // terminal also go in the order that disconnect() uses.
    std::unique_ptr<termsim::TerminalUnderTest> terminal_;
    std::unique_ptr<proto::Link> link_;
    std::unique_ptr<proto::client::ClientSession> session_;
};

TEST_F(Store, AKillMidTransferKeepsThePreviousPromptsAndTheNextStartPlaysThem) {
    start({"--line-rate", "115200"});
    const std::vector<uint8_t> first = termsim::makePackage({900, 900, 900, 900, 900, 900}, 1);
    ASSERT_EQ(commit(first), ZQ_OK);

    const std::vector<uint8_t> second = termsim::makePackage({30000, 30000, 0, 0, 0, 0}, 2);
    termsim::TermsimProcess& process = terminal_->process();
    // The second package carries 60000 sample bytes, so a kill at the first report of 20000 or
    // more acknowledged bytes falls about a third of the way in, before any commit command.
    const long result = commit(second, [&process](uint32_t acked, uint32_t) {
        if (acked >= 20000) process.kill();
    });
    EXPECT_EQ(result, ZQ_ERR_LINK);
    EXPECT_EQ(stored("package.bin"), first);
    expectSlotFilesOf(first);
    EXPECT_FALSE(anyTemporaryFile());

    // Replaces the killed terminal with a new one on the same store; session_ is a new object from
    // here on.
    start({});
    EXPECT_EQ(session_->command(kCommandPlayWave, 0, nullptr, kTimeoutMs), ZQ_OK);
    // Slot 5 exists only in the first package, as the second fills slots 0 and 1 alone, so this
    // output shows that the old prompts are being played.
    EXPECT_TRUE(terminal_->process().waitForOutput("playing slot 5", 2000))
        << terminal_->process().output();
}

TEST_F(Store, ACommitReplacesTheWholeSet) {
    start({});
    const std::vector<uint8_t> full = termsim::makePackage({100, 200, 300, 400, 500, 600}, 3);
    ASSERT_EQ(commit(full), ZQ_OK);
    expectSlotFilesOf(full);
    // Slots 1, 3 and 4 were filled by the first commit and are empty now, so their files must
    // disappear; slot 5 shrinks from 600 bytes to a single one.
    const std::vector<uint8_t> partial = termsim::makePackage({50, 0, 70, 0, 0, 1}, 4);
    ASSERT_EQ(commit(partial), ZQ_OK);
    EXPECT_EQ(stored("package.bin"), partial);
    expectSlotFilesOf(partial);
    EXPECT_FALSE(anyTemporaryFile());
}

TEST_F(Store, SlotWavFilesCarryTheConfiguredFormat) {
    start({"--sample-rate", "16000", "--sample-bits", "16", "--channels", "2"});
    const std::vector<uint8_t> package = termsim::makePackage({1001, 0, 0, 0, 0, 0}, 5);
    ASSERT_EQ(commit(package), ZQ_OK);
    const std::vector<uint8_t> wav = stored("slot0.wav");
    ASSERT_EQ(wav.size(), 44u + 1002u);  // odd data is padded to a word
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // The RIFF size is the file size less its first 8 bytes and counts the padding: 1046 - 8 =
    // 1038.
    EXPECT_EQ(proto::getU32(&wav[4]), 36u + 1002u);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(proto::getU16(&wav[20]), 1);       // PCM
    EXPECT_EQ(proto::getU16(&wav[22]), 2);       // channels
    EXPECT_EQ(proto::getU32(&wav[24]), 16000u);  // sample rate
    // 16000 samples a second x 2 channels x 2 bytes each; the block align below is the 2 x 2 part.
    EXPECT_EQ(proto::getU32(&wav[28]), 64000u);  // bytes per second
    EXPECT_EQ(proto::getU16(&wav[32]), 4);       // block align
    EXPECT_EQ(proto::getU16(&wav[34]), 16);      // bits
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    // Unlike the RIFF size, the data chunk's size leaves out the padding byte.
    EXPECT_EQ(proto::getU32(&wav[40]), 1001u);
    const uint8_t* samples = package.data() + proto::wavepkg::kHeaderSize;
    EXPECT_TRUE(std::equal(samples, samples + 1001, wav.begin() + 44));
}

TEST_F(Store, PlayRunsTheCommandOnEachPresentSlotInOrder) {
    const std::string script = work_ + "/player.sh";
    const std::string played = work_ + "/played.txt";
    {
        // The script appends its first argument to played.txt, one line a call. It must be closed
        // before termsim runs it: closing flushes the text, and Linux refuses to execute a file
        // still open for writing.
        FILE* file = std::fopen(script.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fprintf(file, "#!/bin/sh\necho \"$1\" >> '%s'\n", played.c_str());
        std::fclose(file);
        chmod(script.c_str(), 0755);
    }
    start({"--play", script});
    ASSERT_EQ(commit(termsim::makePackage({8000, 0, 4000, 0, 0, 16000}, 6)), ZQ_OK);
    ASSERT_EQ(session_->command(kCommandPlayWave, 0, nullptr, kTimeoutMs), ZQ_OK);
    const std::string store = work_ + "/store/";
    // Read without waiting, so the player must have run for each slot by the time the play command
    // is answered.
    EXPECT_EQ(termsim::readWholeFile(played),
              store + "slot0.wav\n" + store + "slot2.wav\n" + store + "slot5.wav\n");
    const std::string log = termsim::readWholeFile(store + "requests.jsonl");
    // The durations follow from the block lengths at 8000 bytes a second in the default format:
    // 8000, 4000 and 16000 bytes give 1.000, 0.500 and 2.000 seconds.
    EXPECT_NE(log.find("\"code\":29,\"arg\":0,\"status\":\"ok\",\"played\":[{\"slot\":0,"
                       "\"seconds\":1.000},{\"slot\":2,\"seconds\":0.500},{\"slot\":5,"
                       "\"seconds\":2.000}]"),
              std::string::npos)
        << log;
}

}  // namespace
