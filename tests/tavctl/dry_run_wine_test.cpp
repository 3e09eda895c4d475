// tavctl.exe's dry run through the device access library under Wine: the
// terminal's status word tells a busy terminal, its information record a
// ready one, and neither is written.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ZQViaDev.h"
#include "commands.h"
#include "temp_dir.h"
#include "termsim_process.h"
#include "wav_fixtures.h"

namespace {

using termsim_fixture::TermsimProcess;

// Two simulated terminals differ only in that a second client holds one link, so a single run must
// report both outcomes. Each store's package is read before and after to show that nothing was
// written.
TEST(TavctlDryRunWine, TellsABusyTerminalFromAReadyOneAndWritesNothing) {
    termsim_fixture::TempDir work("tavctl-dry-run");
    ASSERT_TRUE(work.valid());
    std::vector<std::string> prompts;
    // The first argument to samples runs from 300 to 305, which adds up to 1815; the 1833 bytes
    // expected below are 18 more. Changing the slots or these numbers means working out that
    // literal again.
    for (int slot = 0; slot < 6; ++slot) {
        prompts.push_back(work.localFile("p" + std::to_string(slot) + ".wav"));
        ASSERT_TRUE(wavefix::writeFile(
            prompts.back(),
            wavefix::wav(wavefix::samples(300 + slot, static_cast<uint8_t>(slot)))));
    }
    std::string error;
    auto ready = TermsimProcess::start({}, error);
    ASSERT_TRUE(ready) << error;
    auto busy = TermsimProcess::start({}, error);
    ASSERT_TRUE(busy) << error;
    const std::string readyLink = "127.0.0.1:" + std::to_string(ready->port());
    const std::string busyLink = "127.0.0.1:" + std::to_string(busy->port());
    // These snapshots must come before the run, as the last two checks compare against them.
    const std::string readyBefore = ready->readStoreFile("package.bin");
    const std::string busyBefore = busy->readStoreFile("package.bin");
    // Another program holds the busy terminal's link.
    CZQViaDev holder("TavctlDryRunWine.ini");
    // The positive number returned here is the handle that the open and the disconnect both take.
    // The link must stay held until runTavctl returns, or the second terminal would no longer be
    // busy.
    const long held = holder.ZQ_TakeConnection(busyLink.c_str());
    ASSERT_GT(held, 0);
    ASSERT_EQ(ZQ_OK, holder.ZQ_OpenCommPort(held));

    tavctl::CommandOutput output;
    std::vector<std::string> arguments = {"write",      "--dry-run", "--busy-wait", "500",
                                          "--terminal", readyLink,   "--terminal",  busyLink};
    arguments.insert(arguments.end(), prompts.begin(), prompts.end());
    // One busy terminal is enough to make the exit code 1, even though the other is reported
    // ready.
    EXPECT_EQ(1, tavctl::runTavctl(arguments, output)) << output.out << output.err;
    holder.FV_DisConnect(held);

    // Each link carries its own port, so a match ties the result to the right terminal.
    EXPECT_NE(std::string::npos, output.out.find(readyLink + "  ready  1833 bytes  "))
        << output.out;
    EXPECT_NE(std::string::npos,
              output.out.find(busyLink + "  FAILED at open: busy with another client"))
        << output.out;
    EXPECT_EQ(readyBefore, ready->readStoreFile("package.bin"));
    EXPECT_EQ(busyBefore, busy->readStoreFile("package.bin"));
}

}  // namespace
