// tavctl and a site whose terminals hold a key: --key-file (or the file
// TAVCTL_KEY_FILE names) proves it to each terminal that holds one and
// leaves the others as they are; a wrong or missing key fails that terminal
// alone, at its opening, and the passphrase shows in no output or report.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "site_fixture.h"
#include "test_fixtures.h"
#include "wav_fixtures.h"

namespace {

using tavctltest::fileBytes;
using termsim::LinkKind;

// The check for leaks also looks for the single word "kettle", so a change to this passphrase must
// change that search too, or it would pass without proving anything.
constexpr char kSitePassphrase[] = "copper kettle at dawn";
constexpr char kOtherPassphrase[] = "another site's words";

class TavctlSiteKey : public tavctltest::SiteTest {
protected:
    void SetUp() override { makeSite("tavctl-key-", {900, 0, 1500, 64, 3000, 450}, 3); }

    // The file holds the passphrase and a line feed. Terminals and tavctl both get their key files
    // from here, and the default mode leaves access to the owner alone.
    std::string keyFile(const std::string& name, const std::string& passphrase,
                        mode_t mode = 0600) {
        const std::string path = writeSiteFile(name, passphrase + "\n");
        // The mode is set outright because a newly made file's mode depends on the umask, while
        // chmod ignores it.
        EXPECT_EQ(::chmod(path.c_str(), mode), 0);
        return path;
    }

    // The site: a terminal with the site's key, one with none, one with
    // another key; its terminals file's path.
    std::string startSite() {
        // The order here matches the names below and becomes the order of terminals_, so the tests
        // can take index 0 as keyed, 1 as keyless and 2 as other-site.
        const std::vector<std::vector<std::string>> options = {
            {"--key-file", keyFile("terminal.key", kSitePassphrase)},
            {},
            {"--key-file", keyFile("other.key", kOtherPassphrase)}};
        const char* names[] = {"keyed", "keyless", "other-site"};
        std::string site;
        for (size_t i = 0; i < options.size(); ++i) {
            site += startTerminal(names[i], LinkKind::Tcp, options[i]).address() + " " + names[i] +
                    "\n";
        }
        return writeSiteFile("site.txt", site);
    }

    std::string lineOf(const std::string& name) const {
        // The two spaces end the name, so a name that merely begins with this one does not match.
        // An absent name gives "", on which every later search fails and prints the whole output.
        const size_t at = output_.out.find(name + "  ");
        if (at == std::string::npos) return "";
        return output_.out.substr(at, output_.out.find('\n', at) - at);
    }

    // Looks at the latest run only, since runTavctl starts output_ afresh: call it before the next
    // run.
    void expectPassphraseNowhere(const std::string& report) {
        for (const std::string& text : {output_.out, output_.err, report}) {
            EXPECT_EQ(text.find(kSitePassphrase), std::string::npos) << text;
            // One word of the passphrase is enough to show a leak of part of it.
            EXPECT_EQ(text.find("kettle"), std::string::npos) << text;
        }
    }
};

TEST_F(TavctlSiteKey, EachTerminalIsWrittenWithTheKeyItHoldsOrWithout) {
    const std::string site = startSite();
    const std::string key = keyFile("site.key", kSitePassphrase);
    const std::string report = work_ + "/report.json";
    // One refused terminal makes the whole run end with 1, although the other two are committed.
    EXPECT_EQ(runWrite({"--terminals", site, "--key-file", key, "--report", report}), 1)
        << output_.out << output_.err;
    EXPECT_NE(lineOf("keyed").find("committed"), std::string::npos) << output_.out;
    EXPECT_NE(lineOf("keyless").find("committed"), std::string::npos) << output_.out;
    EXPECT_NE(lineOf("other-site").find("FAILED at open: the terminal refused the key"),
              std::string::npos)
        << output_.out;
    EXPECT_EQ(fileBytes(terminals_[0]->storePath("package.bin")), expected_);
    EXPECT_EQ(fileBytes(terminals_[1]->storePath("package.bin")), expected_);
    // startSite gives no terminal an earlier package, so an empty result means that nothing was
    // committed here.
    EXPECT_TRUE(fileBytes(terminals_[2]->storePath("package.bin")).empty());
    expectPassphraseNowhere(termsim::readWholeFile(report));

    // Reading needs the key as writing does: the next test shows the same read ending with 1
    // without it.
    EXPECT_EQ(runTavctl({"read", "--terminal", terminals_[0]->address(), "--key-file", key,
                         work_ + "/read-back"}),
              0)
        << output_.out << output_.err;
    EXPECT_EQ(fileBytes(work_ + "/read-back/package.bin"), expected_);
}

TEST_F(TavctlSiteKey, WithoutTheKeyAKeyedTerminalFailsAtItsOpening) {
    const std::string site = startSite();
    // No key is given by option, so this relies on TAVCTL_KEY_FILE being unset in the test's own
    // environment.
    EXPECT_EQ(runWrite({"--terminals", site}), 1) << output_.out << output_.err;
    EXPECT_NE(lineOf("keyed").find("FAILED at open: the terminal needs a key"), std::string::npos)
        << output_.out;
    EXPECT_NE(lineOf("keyless").find("committed"), std::string::npos) << output_.out;
    EXPECT_TRUE(fileBytes(terminals_[0]->storePath("package.bin")).empty());
    EXPECT_EQ(runTavctl({"read", "--terminal", terminals_[0]->address(), work_ + "/read-back"}), 1);
    EXPECT_NE(output_.out.find("the terminal needs a key"), std::string::npos) << output_.out;
}

// The variable names the file as --key-file would; a file that others may
// read is refused before any terminal is reached.
TEST_F(TavctlSiteKey, TheKeyFileComesFromTheEnvironmentAndMustBeItsOwners) {
    const std::string site = startSite();
    // tavctl runs inside this process, so a variable set here is the one it sees.
    ASSERT_EQ(::setenv("TAVCTL_KEY_FILE", keyFile("site.key", kSitePassphrase).c_str(), 1), 0);
    // Still 1, because other-site refuses this key; the committed line of keyed is what proves the
    // variable was used.
    EXPECT_EQ(runWrite({"--terminals", site}), 1) << output_.out << output_.err;
    EXPECT_NE(lineOf("keyed").find("committed"), std::string::npos) << output_.out;

    // Counted after the good run, so that any request made by the refused runs below shows as a
    // difference.
    std::vector<size_t> requestsBefore;
    for (const auto& terminal : terminals_) {
        requestsBefore.push_back(terminal->requestSummaries().size());
    }
    // The passphrase is the right one, which leaves the mode 0644 as the only ground for refusal.
    const std::string shared = keyFile("shared.key", kSitePassphrase, 0644);
    ASSERT_EQ(::setenv("TAVCTL_KEY_FILE", shared.c_str(), 1), 0);
    // Status 2 means refused before any terminal was tried, where 1 means that a terminal failed.
    EXPECT_EQ(runWrite({"--terminals", site}), 2);
    ::unsetenv("TAVCTL_KEY_FILE");
    EXPECT_NE(output_.err.find("may be read or changed by others"), std::string::npos)
        << output_.err;
    // With the variable unset again, the same file is refused when the option names it.
    EXPECT_EQ(runWrite({"--terminals", site, "--key-file", shared}), 2);
    EXPECT_EQ(runWrite({"--terminals", site, "--key-file", work_ + "/missing.key"}), 2);
    EXPECT_NE(output_.err.find("cannot read the key file"), std::string::npos) << output_.err;
    expectPassphraseNowhere("");
    // One comparison covers all three refused runs, keyless terminal included.
    for (size_t i = 0; i < terminals_.size(); ++i) {
        EXPECT_EQ(terminals_[i]->requestSummaries().size(), requestsBefore[i]) << "not reached";
    }
}

}  // namespace
