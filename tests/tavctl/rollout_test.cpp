// The site rollout of the operators' guide, step by step, against real
// termsim terminals of which each fails at one stage of the first write:
// whatever failed, and however often a terminal was backed up again, the
// prompts every terminal had before the rollout can be put back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "site_fixture.h"
#include "wave_package.h"

namespace {

using termsim::LinkKind;
using wavefix::Bytes;

using tavctltest::fileBytes;

struct Terminal {
    const char* name;
    std::vector<std::string> fault;  // termsim's options for the first write
    const char* firstLine;           // what the first write's line says of it
};

// Stage by stage: the backup read and the read-back are the first and the
// second package read (read:25); the write-end is command 28, play 29.
const Terminal kSite[] = {
    {"gate-ok", {}, "  committed, played, verified  "},
    {"gate-connect", {}, "  FAILED at backup: connect: "},
    {"gate-backup", {"--refuse", "read:25@1"}, "  FAILED at backup: read: "},
    {"gate-write", {"--refuse", "write:25"}, "  FAILED at write: "},
    {"gate-commit", {"--refuse", "command:28"}, "  FAILED at write-end: "},
    {"gate-play", {"--refuse", "command:29"}, "  committed, play failed, verified: "},
    {"gate-verify", {"--refuse", "read:25@2"}, "  committed, not verified: "},
};
constexpr size_t kTerminals = std::size(kSite);

class TavctlRollout : public tavctltest::SiteTest {
protected:
    void SetUp() override { makeSite("tavctl-rollout-", {600, 700, 800, 900, 1000, 1100}, 20); }

    // Terminal i's own prompts before the rollout, each site a different set.
    static Bytes original(size_t i) {
        const auto first = static_cast<uint16_t>(300 + 10 * i);
        return termsim::makePackage({first, 0, 200, 0, 0, 100}, static_cast<uint8_t>(i));
    }

    // Every terminal started anew on its store, with its fault when `faulty`;
    // returns the terminals file of their addresses.
    std::string startSite(bool faulty, const char* file) {
        terminals_.clear();
        std::string lines;
        for (size_t i = 0; i < kTerminals; ++i) {
            const Bytes before = original(i);
            termsim::TerminalUnderTest& terminal = startTerminal(
                kSite[i].name, LinkKind::Tcp, faulty ? kSite[i].fault : std::vector<std::string>{},
                firstStart_ ? &before : nullptr);
            lines += terminal.address() + " " + kSite[i].name + "\n";
        }
        firstStart_ = false;
        // Switched off: it listens no more, its address stays in the file.
        if (faulty) terminals_[1]->process().stop();
        return writeSiteFile(file, lines);
    }

    std::string lineOf(const std::string& name) const {
        const size_t at = output_.out.find(name + "  ");
        return at == std::string::npos ? ""
                                       : output_.out.substr(at, output_.out.find('\n', at) - at);
    }

    Bytes held(size_t i) const { return fileBytes(terminals_[i]->storePath("package.bin")); }

    bool firstStart_ = true;
};

TEST_F(TavctlRollout, EveryTerminalsOriginalPromptsStayRestorableWhateverFailed) {
    const std::string backup = work_ + "/backup";
    const std::string run1 = work_ + "/run.json";
    const std::string run2 = work_ + "/run2.json";

    // 3. Write, keeping what each terminal held and a record of the run.
    const std::string site = startSite(true, "site.txt");
    EXPECT_EQ(
        runWrite({"--terminals", site, "--backup", backup, "--verify", "--play", "--report", run1}),
        1);
    for (const Terminal& terminal : kSite) {
        EXPECT_NE(lineOf(terminal.name).find(terminal.firstLine), std::string::npos)
            << terminal.name << ": " << output_.out;
    }
    EXPECT_NE(output_.out.find("2 of 7 terminals committed; 1 committed, not verified\n"),
              std::string::npos)
        << output_.out;

    // 4. Finish the failed ones once they are fixed (each at a new address).
    const std::string fixed = startSite(false, "site-fixed.txt");
    EXPECT_EQ(runWrite({"--terminals", fixed, "--backup", backup, "--verify", "--report", run2,
                        "--only-failed", run1}),
              0)
        << output_.out << output_.err;
    for (size_t i = 0; i < kTerminals; ++i) EXPECT_EQ(held(i), expected_) << kSite[i].name;
    // The retry backed up the terminal that had taken the new prompts again,
    // beside the backup of its own ones, never over it.
    EXPECT_EQ(fileBytes(backup + "/gate-verify/package.bin"), expected_);
    EXPECT_EQ(fileBytes(backup + "/gate-verify@1/package.bin"), original(6));

    // 5. Undo the rollout: every terminal gets the prompts it had before it.
    EXPECT_EQ(runTavctl({"restore", "--terminals", fixed, "--from", backup, "--undo", run2}), 0)
        << output_.out << output_.err;
    for (size_t i = 0; i < kTerminals; ++i) EXPECT_EQ(held(i), original(i)) << kSite[i].name;
}

// A backup taken again is added: the one before it is kept as its
// generation, by number, whatever the folder held before generations.
TEST_F(TavctlRollout, BackupsAreKeptByGenerationAndRestoredByNumber) {
    const std::string site = startSite(false, "site.txt");
    const std::string backup = work_ + "/backup";
    // A backup of an earlier tavctl: no generation file.
    EXPECT_EQ(runTavctl({"read", "--terminal", terminals_[0]->address(), backup + "/gate-ok"}), 0);
    const std::string report = work_ + "/run.json";
    // Ten backups of gate-ok after its unnumbered one: generations 0 to 10.
    for (int write = 0; write < 10; ++write) {
        EXPECT_EQ(runWrite({"--terminals", site, "--backup", backup, "--report", report}), 0)
            << output_.out << output_.err;
    }
    // Generation 0 (the unnumbered one) was the first to go once ten were kept.
    EXPECT_FALSE(std::filesystem::exists(backup + "/gate-ok@0"));
    EXPECT_EQ(fileBytes(backup + "/gate-ok@1/package.bin"), original(0));
    EXPECT_NE(termsim::readWholeFile(backup + "/gate-ok/backup.txt").find("generation 10\n"),
              std::string::npos);
    size_t kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(backup)) {
        kept += entry.path().filename().string().rfind("gate-ok", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(kept, 10u);

    EXPECT_EQ(runTavctl({"restore", "--terminals", site, "--from", backup, "--generation", "1"}), 0)
        << output_.out << output_.err;
    for (size_t i = 0; i < kTerminals; ++i) EXPECT_EQ(held(i), original(i)) << kSite[i].name;
    EXPECT_EQ(runTavctl({"restore", "--terminals", site, "--from", backup, "--generation", "11"}),
              2);
    EXPECT_NE(output_.err.find("gate-ok has no backup generation 11; nothing was written"),
              std::string::npos)
        << output_.err;
}

// A backup knows its terminal: put back into another one (names moved in
// the terminals file) it is refused there, and a package.bin swapped by hand
// is refused before any terminal is touched, unless told otherwise.
TEST_F(TavctlRollout, ABackupGoesBackOnlyIntoTheTerminalItWasTakenOf) {
    const Bytes first = original(0), second = original(1);
    termsim::TerminalUnderTest& a =
        startTerminal("a", LinkKind::Tcp, {"--serial-number", "TS-A"}, &first);
    termsim::TerminalUnderTest& b =
        startTerminal("b", LinkKind::Tcp, {"--serial-number", "TS-B"}, &second);
    const std::string backup = work_ + "/backup";
    const std::string site =
        writeSiteFile("site.txt", a.address() + " gate-a\n" + b.address() + " gate-b\n");
    ASSERT_EQ(runWrite({"--terminals", site, "--backup", backup}), 0) << output_.out;
    EXPECT_NE(termsim::readWholeFile(backup + "/gate-a/backup.txt").find("serial TS-A\n"),
              std::string::npos);

    const std::string moved =
        writeSiteFile("moved.txt", b.address() + " gate-a\n" + a.address() + " gate-b\n");
    EXPECT_EQ(runTavctl({"restore", "--terminals", moved, "--from", backup}), 1);
    EXPECT_NE(output_.out.find("FAILED at identity: the backup is of another terminal (serial "
                               "TS-A, hardware 0x0102 kind 0x0101; this one is serial TS-B"),
              std::string::npos)
        << output_.out;
    EXPECT_EQ(fileBytes(a.storePath("package.bin")), expected_);
    EXPECT_EQ(fileBytes(b.storePath("package.bin")), expected_);

    std::filesystem::rename(backup + "/gate-a/package.bin", work_ + "/swap.bin");
    std::filesystem::rename(backup + "/gate-b/package.bin", backup + "/gate-a/package.bin");
    std::filesystem::rename(work_ + "/swap.bin", backup + "/gate-b/package.bin");
    EXPECT_EQ(runTavctl({"restore", "--terminals", site, "--from", backup}), 2);
    EXPECT_NE(output_.err.find("gate-a/package.bin is not the package that backup took"),
              std::string::npos)
        << output_.err;
    EXPECT_EQ(fileBytes(a.storePath("package.bin")), expected_) << "nothing was written";

    // Told so, the swapped packages go where the operator says.
    EXPECT_EQ(runTavctl({"restore", "--any-terminal", "--terminals", site, "--from", backup}), 0)
        << output_.out << output_.err;
    EXPECT_EQ(fileBytes(a.storePath("package.bin")), second);
    EXPECT_EQ(fileBytes(b.storePath("package.bin")), first);
}

}  // namespace
