// termsim's command line: bad options end with exit status 2 and say why;
// a started termsim announces itself and stops cleanly on a signal.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runner.h"

namespace {

// One row of the table below: a command line, the exit status it must end with and a piece of the
// error text it must produce.
struct CliCase {
    std::vector<std::string> arguments;
    // 2 where an option or its value is rejected, 1 in the last two rows, where the options are
    // well formed but the address or the device cannot be used.
    int status;
    // Searched for as a substring, so a row can leave out the parts of a message it does not care
    // about: "for --refuse" matches whatever value is quoted before it.
    const char* says;
};

TEST(TermsimCli, BadOptionsEndWithStatusTwoAndAReason) {
    // Made before the table because the last two rows build paths in it; nothing here creates
    // "missing", so opening it as a serial device has to fail.
    const std::string work = termsim::makeTempDirectory("cli-");
    const std::vector<CliCase> cases = {
        {{"--bogus"}, 2, "unknown option '--bogus'"},
        {{"--listen"}, 2, "option --listen needs a value"},
        {{"--listen", "nohost"}, 2, "invalid value 'nohost' for --listen"},
        {{"--listen", "127.0.0.1:70000"}, 2, "invalid value"},
        {{"--baud", "12345"}, 2, "invalid value '12345' for --baud"},
        {{"--sample-bits", "12"}, 2, "for --sample-bits"},
        {{"--channels", "0"}, 2, "for --channels"},
        {{"--hw-kind", "0x10000"}, 2, "for --hw-kind"},
        {{"--wave-support", "-1"}, 2, "for --wave-support"},
        {{"--refuse", "delete:3"}, 2, "for --refuse"},
        {{"--refuse", "read"}, 2, "for --refuse"},
        {{"--refuse", "read:19@0"}, 2, "for --refuse"},
        {{"--refuse", "read:19@"}, 2, "for --refuse"},
        {{"--refuse", "read:19@2x"}, 2, "for --refuse"},
        {{"--refuse", "read:@2"}, 2, "for --refuse"},
        {{"--corrupt-every", "0"}, 2, "for --corrupt-every"},
        {{"--corrupt-every", "both:3"}, 2, "for --corrupt-every"},
        {{"--line-rate", "fast"}, 2, "for --line-rate"},
        {{"--delay-ms", "1e3"}, 2, "for --delay-ms"},
        {{"--rx-window", "65536"}, 2, "for --rx-window"},
        {{"--rx-window", "8:1000"}, 2, "for --rx-window"},  // not whole KiB
        {{"--rx-window", "8:0"}, 2, "for --rx-window"},
        {{"--rx-window", "0:8192"}, 2, "for --rx-window"},  // nothing stated has no bytes
        {{"--rx-window", "8:67108864"}, 2, "for --rx-window"},
        {{"--idle-timeout", "-1"}, 2, "for --idle-timeout"},
        {{"--idle-timeout", "86401"}, 2, "for --idle-timeout"},
        {{"--listen", "999.0.0.1:0", "--store", work + "/store"}, 1, "not an IPv4 address"},
        {{"--serial", work + "/missing", "--store", work + "/store"}, 1, "cannot open"},
    };
    for (const CliCase& c : cases) {
        // Fresh strings for each row, so text from an earlier run cannot satisfy this one.
        std::string output, errors;
        // The failure message reads arguments[0], so a row needs at least one argument.
        EXPECT_EQ(termsim::runTermsim(c.arguments, work, 5000, output, errors), c.status)
            << c.arguments[0] << ": " << errors;
        EXPECT_NE(errors.find(c.says), std::string::npos)
            << "expected '" << c.says << "' in: " << errors;
    }
    std::filesystem::remove_all(work);
}

TEST(TermsimCli, HelpListsTheOptions) {
    const std::string work = termsim::makeTempDirectory("cli-");
    std::string output, errors;
    EXPECT_EQ(termsim::runTermsim({"--help"}, work, 5000, output, errors), 0);
    // A selection, not the full set: --baud and --delay-ms, for example, are not looked for.
    for (const char* option :
         {"--listen", "--serial", "--ready-file", "--store", "--refuse", "--drop-after",
          "--corrupt-every", "--line-rate", "--play", "--idle-timeout", "--rx-window"}) {
        EXPECT_NE(output.find(option), std::string::npos) << option;
    }
    std::filesystem::remove_all(work);
}

TEST(TermsimCli, AnnouncesItsPortAndStopsCleanlyOnEitherSignal) {
    // A stopped process cannot take a second signal, so each signal gets its own process and
    // directory.
    for (int signal : {SIGTERM, SIGINT}) {
        const std::string work = termsim::makeTempDirectory("cli-");
        std::string error;
        // Port 0 lets the system pick a free port; the number chosen is read back through port().
        auto process = termsim::TermsimProcess::startIn(
            work, {"--listen", "127.0.0.1:0", "--store", work + "/store"}, error, 5000);
        ASSERT_TRUE(process) << error;
        EXPECT_NE(process->port(), 0);
        // The closing newline makes the whole number count: with port 4000, a line announcing
        // 40001 would not match.
        EXPECT_TRUE(process->waitForOutput(
            "termsim: listening on 127.0.0.1:" + std::to_string(process->port()) + "\n", 2000))
            << process->output();
        kill(static_cast<pid_t>(process->pid()), signal);
        // Checked before stop() is called, so the message answers the signal; the default action
        // of either signal would end the process without printing it.
        EXPECT_TRUE(process->waitForOutput("termsim: stopped", 3000)) << process->output();
        EXPECT_EQ(process->stop(3000), 0);
        std::filesystem::remove_all(work);
    }
}

}  // namespace
