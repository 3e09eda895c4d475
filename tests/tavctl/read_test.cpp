// tavctl read against a real termsim over TCP and a pty serial line: the
// committed package byte for byte, one playable WAV per present slot, and a
// report line that names the failing stage.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client_session.h"
#include "commands.h"
#include "messages.h"
#include "read_bound.h"
#include "slot_names.h"
#include "test_fixtures.h"
#include "wave_format.h"
#include "wave_package.h"

namespace {

using termsim::LinkKind;

// Bounds only the set-up exchanges in commit(); the tavctl runs under test take their own
// --timeout or the default.
constexpr unsigned kTimeoutMs = 3000;

std::vector<uint8_t> fileBytes(const std::string& path) {
    const std::string text = termsim::readWholeFile(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A test calls start() first, since it sets terminal_ and address_; commit() and restart() need
// its terminal or its store, and read() goes wherever address_ points. A test may overwrite
// address_ after start() to reach the terminal by another name.
class TavctlRead : public ::testing::Test {
protected:
    // The terminal goes before the directory it keeps its store in.
    // FailuresNameTheStageAndTheReason also calls this by hand before each case, so it has to bear
    // a null terminal_, an empty work_ and a directory already removed. work_ is empty in tests
    // that never call start().
    void TearDown() override {
        terminal_.reset();
        if (!work_.empty()) std::filesystem::remove_all(work_);
    }

    // `extra` holds further termsim options. Each call makes a new directory and so a new, empty
    // store; restart() is the one that keeps the store.
    void start(const std::vector<std::string>& extra, LinkKind kind = LinkKind::Tcp) {
        work_ = termsim::makeTempDirectory("tavctl-read-");
        ASSERT_FALSE(work_.empty());
        std::string error;
        terminal_ = termsim::TerminalUnderTest::start(kind, work_, extra, error);
        ASSERT_TRUE(terminal_) << error;
        address_ = terminal_->address();
    }

    // termsim again on the same store, now with `extra`.
    void restart(const std::vector<std::string>& extra) {
        // The old process has to end before a new one opens the same store. The address is then
        // taken afresh, as the new process need not listen on the old port.
        terminal_.reset();
        std::string error;
        terminal_ = termsim::TerminalUnderTest::start(LinkKind::Tcp, work_, extra, error);
        ASSERT_TRUE(terminal_) << error;
        address_ = terminal_->address();
    }

    // Commits `package` as the dialog would, over a link of its own.
    void commit(const std::vector<uint8_t>& package) {
        // The link is declared before the session that refers to it, so it is destroyed after it.
        std::string error;
        std::unique_ptr<proto::Link> link = terminal_->connect(error);
        ASSERT_TRUE(link) << error;
        proto::client::ClientSession session(*link);
        // Here the size includes the header, as the package goes out as one run of bytes. Only the
        // write-end command that follows makes it the terminal's package.
        ASSERT_EQ(session.writeData(proto::kDataWavePackage, package.data(),
                                    static_cast<uint32_t>(package.size()), 1024, nullptr,
                                    kTimeoutMs, nullptr),
                  ZQ_OK);
        ASSERT_EQ(session.command(proto::kCommandWriteEnd, 0, nullptr, kTimeoutMs), ZQ_OK);
        session.disconnect(kTimeoutMs);
    }

    // Returns tavctl's exit status and leaves its text in output_, which is replaced on each call.
    // The options in `more` go before the folder, which is the last argument.
    int read(const std::string& folder, std::vector<std::string> more = {}) {
        output_ = tavctl::CommandOutput();
        std::vector<std::string> arguments = {"read", "--terminal", address_};
        arguments.insert(arguments.end(), more.begin(), more.end());
        arguments.push_back(folder);
        return tavctl::runTavctl(arguments, output_);
    }

    std::string work_;
    std::string address_;
    std::unique_ptr<termsim::TerminalUnderTest> terminal_;
    tavctl::CommandOutput output_;
};

// Adds the link kind as a parameter while keeping the fixture's helpers, so one test body runs
// over TCP and over a serial line.
class TavctlReadOverLink : public TavctlRead, public ::testing::WithParamInterface<LinkKind> {};

TEST_P(TavctlReadOverLink, SavesThePackageAndAPlayableWavPerPresentSlot) {
    start({}, GetParam());
    // The lengths cover different paths: slot index 2 is absent, 3001 is odd, 64 fits well within
    // one 1024-byte piece and 20000 spans many.
    const std::vector<uint8_t> package = termsim::makePackage({1200, 800, 0, 3001, 64, 20000}, 4);
    commit(package);
    const std::string folder = work_ + "/out";
    // A prompt left by an earlier read of a slot the package no longer holds.
    std::filesystem::create_directories(folder);
    // Index 2 is the slot given length 0 above, so the read has to remove this file rather than
    // merely not write it.
    const std::string stale = folder + "/" + tavctl::kSlotNames[2].fileName;
    { std::ofstream(stale) << "an old prompt"; }
    // Without this check, a failed set-up would let the later absence check pass for nothing.
    ASSERT_TRUE(std::filesystem::exists(stale));

    ASSERT_EQ(read(folder), 0) << output_.out << output_.err;
    EXPECT_EQ(fileBytes(folder + "/package.bin"), package);
    // Decoded from the package that was committed, not from the saved file, so what is expected
    // does not depend on the code under test.
    const proto::wavepkg::Header header = proto::wavepkg::decodeHeader(package.data());
    for (int slot = 0; slot < proto::wavepkg::kSlotCount; ++slot) {
        const std::string path = folder + "/" + tavctl::kSlotNames[slot].fileName;
        if (!header.present[slot]) {
            EXPECT_FALSE(std::filesystem::exists(path)) << path;
            continue;
        }
        // A WAV with a plain format chunk has 44 bytes before its samples: 12 of RIFF header, 24
        // of format chunk and 8 of data chunk header.
        const std::vector<uint8_t> wav = fileBytes(path);
        const wavfile::WaveFormat format = wavfile::parseWaveFormat(wav.data(), wav.size());
        EXPECT_TRUE(wavfile::isTerminalFormat(format)) << path;
        const uint8_t* block = package.data() + proto::wavepkg::blockOffset(header, slot);
        // At least, not exactly: RIFF pads a chunk of odd length with one byte, and slot index 3
        // holds 3001. The check also keeps the iterator range below inside the vector.
        ASSERT_GE(wav.size(), 44u + header.length[slot]) << path;
        EXPECT_EQ(std::vector<uint8_t>(wav.begin() + 44, wav.begin() + 44 + header.length[slot]),
                  std::vector<uint8_t>(block, block + header.length[slot]))
            << path;
    }
    // Only the start of the name is compared, since the port or pty differs from run to run.
    const std::string name = GetParam() == LinkKind::Tcp ? "127.0.0.1-" : "tmp";
    EXPECT_EQ(output_.out.find(name), 0u) << output_.out;
    EXPECT_NE(output_.out.find("  read  " + std::to_string(package.size()) + " bytes  "),
              std::string::npos)
        << output_.out;
    // The duration follows from 8000 bytes a second: 20000 / 8000 = 2.50 s. The leading newline
    // shows that the prompt has a line of its own below the report line.
    EXPECT_NE(output_.out.find("\n  6-bell.wav          20000 bytes  2.50 s\n"), std::string::npos)
        << output_.out;
}

INSTANTIATE_TEST_SUITE_P(Links, TavctlReadOverLink,
                         ::testing::Values(LinkKind::Tcp, LinkKind::Serial),
                         [](const ::testing::TestParamInfo<LinkKind>& info) {
                             // Puts the link kind into the test's name in place of a bare index.
                             return std::string(termsim::linkKindName(info.param));
                         });

TEST_F(TavctlRead, AHostNameIsResolved) {
    start({});
    const std::vector<uint8_t> package = termsim::makePackage({300, 0, 0, 0, 0, 700}, 8);
    commit(package);
    // Same terminal and port, reached by name. The report must then begin with the name as typed
    // and not with the address it resolves to.
    address_ = "localhost:" + std::to_string(terminal_->process().port());
    const std::string folder = work_ + "/out";
    ASSERT_EQ(read(folder), 0) << output_.out << output_.err;
    EXPECT_EQ(fileBytes(folder + "/package.bin"), package);
    EXPECT_EQ(output_.out.find("localhost-"), 0u) << output_.out;
}

// Every piece comes inside the time-out, 250 ms early so that a loaded
// machine does not miss it, so only the read's pace can stop it: at 3.75 s a
// piece, far slower than the floor's 2.2 s, it falls behind within a few of
// the 24 pieces, which would take 90 s.
TEST_F(TavctlRead, AReadAnsweredJustInTimeStopsOnceItFallsBehind) {
    // The commit runs against a terminal that answers at once. With the delay already set, each
    // answer would take 3750 ms and miss the 3000 ms of kTimeoutMs, so the delay comes in only
    // with the restart on the same store.
    start({});
    // 18 bytes of header and 24000 of data make 24018, which is 24 pieces of 1024 bytes, the last
    // one partly filled.
    const std::vector<uint8_t> package = termsim::makePackage({12000, 12000, 0, 0, 0, 0}, 6);
    commit(package);
    restart({"--delay-ms", "3750"});

    const std::string folder = work_ + "/out";
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(read(folder, {"--timeout", "4000"}), 1) << output_.out;
    const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - started)
                            .count();
    // A full piece's 1072 bytes of frames at 10 bits a byte take 1.117 s at 9600 bit/s, twice that
    // 2.23 s. At 3.75 s the read loses about 1.5 s a piece, so the 4 s time-out's slack is gone by
    // the third.
    EXPECT_NE(output_.out.find("FAILED at read: the read fell behind the pace a read must keep "
                               "(each piece due within the time-out plus twice its frames' "
                               "time at 9600 bit/s)"),
              std::string::npos)
        << output_.out;
    // Six delays are 22.5 s: room for a few pieces and the exchanges around them, yet a quarter of
    // the 90 s a full read would take.
    EXPECT_LT(tookMs, 6 * 3750);
    EXPECT_FALSE(std::filesystem::exists(folder)) << "nothing is saved";
}

// The figures "read --help" gives for the bound are the rule's.
TEST_F(TavctlRead, HelpStatesTheBoundOfTheLargestPackage) {
    // Help needs no terminal, so start() is not called.
    ASSERT_EQ(tavctl::runTavctl({"read", "--help"}, output_), 0);
    // What the bound adds to a 3000 ms time-out, in whole seconds: the division drops the
    // remainder, so 1999 ms would read as 1 s. A rate of 0 means a link without a baud rate, for
    // which the TCP floor applies.
    const auto beyondTimeOut = [](uint32_t bitsPerSecond) {
        return "3 s + " +
               std::to_string((proto::client::readBoundMs(3000, 0, 1024, bitsPerSecond) - 3000) /
                              1000) +
               " s";
    };
    EXPECT_NE(output_.out.find(std::to_string(proto::client::kTcpFloorBitsPerSecond) + " bit/s"),
              std::string::npos)
        << output_.out;
    // The words after each figure tie it to its link, so the TCP and serial figures cannot change
    // places unnoticed.
    EXPECT_NE(output_.out.find(beyondTimeOut(0) + " over"), std::string::npos) << output_.out;
    EXPECT_NE(output_.out.find(beyondTimeOut(115200) + " at 115200 baud"), std::string::npos)
        << output_.out;
}

TEST_F(TavctlRead, ATerminalWithoutAPackageGivesTheEmptyOne) {
    start({});
    // Neither of the two levels exists yet, so the read has to create the parent as well.
    const std::string folder = work_ + "/new/deeper";
    ASSERT_EQ(read(folder, {"--json"}), 0) << output_.out << output_.err;
    // An empty terminal reads as a header of zeros: 18 bytes, with no slot present and no data
    // behind it.
    EXPECT_EQ(fileBytes(folder + "/package.bin"),
              std::vector<uint8_t>(proto::wavepkg::kHeaderSize, 0));
    // Counts the folder's entries: package.bin alone, with no WAV for an absent slot.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_EQ(output_.out.find("{\"command\":\"read\",\"terminals\":[{\"name\":\"127.0.0.1-"), 0u)
        << output_.out;
    EXPECT_NE(output_.out.find("\"ok\":true,\"outcome\":\"read\",\"bytes\":18,"), std::string::npos)
        << output_.out;
    EXPECT_NE(output_.out.find("\"prompts\":[]}]}\n"), std::string::npos) << output_.out;
}

TEST_F(TavctlRead, FailuresNameTheStageAndTheReason) {
    struct Case {
        const char* name;
        std::vector<std::string> options;  // termsim's
        bool stopTerminal;
        bool servingAnother;  // another client holds the terminal throughout
        const char* address;  // null: the terminal's own
        const char* line;     // the report from "FAILED at" on
    };
    // Each line stops where the text begins to vary or is not pinned down; the silent terminal's
    // line, for one, fixes the stage but not the reason.
    const Case cases[] = {
        {"refused",
         {"--refuse", "read:25"},
         false,
         false,
         nullptr,
         "FAILED at read: refused by the terminal  ("},
        {"silent", {"--silent"}, false, false, nullptr, "FAILED at read: "},
        {"not there", {}, true, false, nullptr, "FAILED at connect: cannot connect to 127.0.0.1:"},
        {"busy", {}, false, true, nullptr, "FAILED at read: busy with another client"},
        // The reserved top-level domain that never resolves.
        {"unknown host",
         {},
         false,
         false,
         "nowhere.invalid:7420",
         "FAILED at connect: cannot resolve nowhere.invalid  ("},
    };
    for (const Case& c : cases) {
        // Each case gets its own terminal and directory. On the first pass there is nothing to
        // clear, which TearDown() allows for.
        TearDown();
        start(c.options);
        // address_ still holds the port the stopped terminal listened on, so the connection finds
        // nobody there.
        if (c.stopTerminal) terminal_->process().stop();
        // Has to follow start(), which sets address_ itself.
        if (c.address != nullptr) address_ = c.address;
        std::string error;
        // Both live until the end of the pass, so the terminal stays occupied while tavctl runs;
        // the session, declared last, goes before its link.
        std::unique_ptr<proto::Link> other;
        std::unique_ptr<proto::client::ClientSession> session;
        if (c.servingAnother) {
            other = terminal_->connect(error);
            ASSERT_TRUE(other) << error;
            // Answered, the other client is the one termsim serves.
            session = std::make_unique<proto::client::ClientSession>(*other);
            uint8_t record[proto::kDeviceRecordSize];
            ASSERT_EQ(session->readData(proto::kDataDeviceInfo, record, sizeof record, nullptr,
                                        nullptr, 0),
                      ZQ_OK);
        }
        const std::string folder = work_ + "/out";
        const auto started = std::chrono::steady_clock::now();
        // Short limits keep the silent and busy cases quick; the busy one has to outlast its 300
        // ms wait before it is reported.
        EXPECT_EQ(read(folder, {"--timeout", "300", "--busy-wait", "300"}), 1) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << c.name;
        EXPECT_NE(output_.out.find(c.line), std::string::npos) << c.name << ": " << output_.out;
        // The first newline is also the last character, so the report is a single line. An empty
        // output would satisfy this too, but it fails the check before it.
        EXPECT_EQ(output_.out.find('\n'), output_.out.size() - 1) << c.name << ": " << output_.out;
        EXPECT_FALSE(std::filesystem::exists(folder)) << c.name << ": nothing is saved";
    }
}

// In order: no terminal, a port above 65535, no folder, two folders, a terminal given twice, a
// time-out below 1, one that is not a whole number, and an empty folder name. All are refused with
// status 2, whereas a failed read gives 1.
TEST_F(TavctlRead, UsageErrorsAreOneLineWithStatusTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {"read", "out"},
        {"read", "--terminal", "10.0.0.1:99999", "out"},
        {"read", "--terminal", "10.0.0.1"},
        {"read", "--terminal", "10.0.0.1", "a", "b"},
        {"read", "--terminal", "10.0.0.1", "--terminal", "10.0.0.2", "out"},
        {"read", "--terminal", "10.0.0.1", "--timeout", "0", "out"},
        {"read", "--terminal", "10.0.0.1", "--timeout", "5s", "out"},
        {"read", "--terminal", "127.0.0.1:1", ""},
    };
    for (const std::vector<std::string>& arguments : cases) {
        output_ = tavctl::CommandOutput();
        EXPECT_EQ(tavctl::runTavctl(arguments, output_), 2) << arguments.size();
        // The prefix must open the text, which also rules out an empty message that the newline
        // check alone would accept.
        EXPECT_EQ(output_.err.find("tavctl: "), 0u) << output_.err;
        EXPECT_EQ(output_.err.find('\n'), output_.err.size() - 1) << output_.err;
    }
}

}  // namespace
