// An input that is a pipe (a FIFO) is refused in one line, at once: opened,
// it would wait for a writer for ever, deaf to Ctrl-C.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "site_fixture.h"

namespace {

// Each test gets a site with six prompts made by the base class, and can add FIFOs to its work
// folder.
class TavctlInputFile : public tavctltest::SiteTest {
protected:
    void SetUp() override { makeSite("tavctl-input-", {600, 700, 800, 900, 1000, 1100}, 3); }

    // Nothing in the test ever opens the FIFO for writing, so a command that opened it for reading
    // in the ordinary blocking way would hang here instead of failing an expectation.
    std::string pipe(const std::string& name) {
        const std::string path = work_ + "/" + name;
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
        return path;
    }
};

TEST_F(TavctlInputFile, APipeInPlaceOfAnyInputIsRefusedAtOnce) {
    const std::string fifo = pipe("input");
    std::filesystem::create_directories(work_ + "/saved");
    // The restore case names the folder, not the pipe: the FIFO takes the place of the package
    // file inside it.
    const std::string savedPackage = work_ + "/saved/package.bin";
    ASSERT_EQ(mkfifo(savedPackage.c_str(), 0600), 0);
    const std::string site = writeSiteFile("site.txt", "127.0.0.1:1 gate\n");
    std::vector<std::string> withPipePrompt = {"write", "--terminals", site};
    // The first five prompts are real files and the FIFO stands in sixth place, so the count is
    // still right and only the pipe can be what is refused.
    withPipePrompt.insert(withPipePrompt.end(), prompts_.begin(), prompts_.end() - 1);
    withPipePrompt.push_back(fifo);
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* says;
    };
    // check and convert end with 1, write and restore with 2, and the wording differs with them,
    // so each case carries its own status and text.
    const std::vector<Case> cases = {
        {{"check", fifo}, 1, "is a pipe, not a file; the dialog refuses it"},
        {{"convert", fifo, work_ + "/out.wav"}, 1, "is a pipe, not a file"},
        {{"write", "--terminals", fifo, "a", "b", "c", "d", "e", "f"},
         2,
         "cannot be read (a pipe, not a file)"},
        {{"write", "--terminals", site, "--only-failed", fifo, "a", "b", "c", "d", "e", "f"},
         2,
         "cannot be read (a pipe, not a file)"},
        {withPipePrompt, 2, "is a pipe, not a file"},
        {{"restore", "--terminal", "127.0.0.1:1", work_ + "/saved"},
         2,
         "cannot be read (a pipe, not a file)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(runTavctl(c.arguments), c.status) << c.arguments[0] << ": " << output_.out;
        // Both streams are searched together, as the cases do not say which one carries the
        // refusal.
        EXPECT_NE((output_.out + output_.err).find(c.says), std::string::npos)
            << c.arguments[0] << ": " << output_.out << output_.err;
    }
}

}  // namespace
