// Every command's options go through one table: a whole number out of its
// range reads alike on every command, while a wrong form points to the
// command's help. None of these lines reaches a terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands.h"

namespace {

// One command line without the program's name, and the whole error text it must give, newline
// included, since it is compared for equality.
struct Case {
    std::vector<std::string> arguments;
    const char* err;
};

// Six names, as many as a write takes, so one more loose word in a case makes seven.
const std::string kPrompts[] = {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "f.wav"};

// Puts the command and terminal before the options and the prompts after them. A word no option
// claims therefore counts as a prompt: {"--verify", "full"} gives seven, which is why that case
// fails on the prompts and not on --verify.
std::vector<std::string> writeLine(std::vector<std::string> options) {
    options.insert(options.begin(), {"write", "--terminal", "127.0.0.1:1"});
    options.insert(options.end(), std::begin(kPrompts), std::end(kPrompts));
    return options;
}

// The numbers sit just outside their ranges: 257 above 256, 600001 above 600000, 0 below a minimum
// of 1, -1 below a minimum of 0. "0x10" would be 16, inside the range, if hexadecimal were read,
// so its refusal shows that only decimal digits count.
TEST(TavctlOptionTable, AWrongValueIsOneLineNamingTheOptionAndItsRange) {
    const Case cases[] = {
        {{"read", "--terminal", "127.0.0.1:1", "--busy-wait", "soon", "out"},
         "tavctl: read: bad --busy-wait \"soon\" (0 to 600000 ms)\n"},
        {{"read", "--terminal", "127.0.0.1:1", "--timeout=600001", "out"},
         "tavctl: read: bad --timeout \"600001\" (1 to 600000 ms)\n"},
        {writeLine({"--jobs", "257"}), "tavctl: write: bad --jobs \"257\" (1 to 256)\n"},
        {writeLine({"--jobs", "0x10"}), "tavctl: write: bad --jobs \"0x10\" (1 to 256)\n"},
        {{"restore", "--terminal", "127.0.0.1:1", "--jobs", "257", "dir"},
         "tavctl: restore: bad --jobs \"257\" (1 to 256)\n"},
        {{"status", "--terminal", "127.0.0.1:1", "--jobs", "257"},
         "tavctl: status: bad --jobs \"257\" (1 to 256)\n"},
        // 256 jobs pass the table: what stops this line is the seventh prompt.
        {writeLine({"--jobs", "256", "g.wav"}),
         "tavctl: write: give the six prompts in slot order\n"},
        {writeLine({"--busy-wait", "-1"}),
         "tavctl: write: bad --busy-wait \"-1\" (0 to 600000 ms)\n"},
        {{"restore", "--terminal", "127.0.0.1:1", "--timeout", "0", "dir"},
         "tavctl: restore: bad --timeout \"0\" (1 to 600000 ms)\n"},
        {{"read", "--timeout", "5", "--timeout", "6", "--terminal", "127.0.0.1:1", "out"},
         "tavctl: read: --timeout is given twice; see tavctl read --help\n"},
        {{"check", "--json=yes", "a.wav"},
         "tavctl: check: --json takes no value; see tavctl check --help\n"},
        {{"write", "--terminal", "127.0.0.1:1", "--jobs"},
         "tavctl: write: --jobs needs a value; see tavctl write --help\n"},
        {{"convert", "--jobs", "2", "in.wav", "out.wav"},
         "tavctl: convert: unknown option --jobs; see tavctl convert --help\n"},
        // A flag's choice is joined by '=' and is one of its choices.
        {writeLine({"--verify=fast"}),
         "tavctl: write: --verify takes no value or =full, not \"fast\"; see tavctl write "
         "--help\n"},
        {writeLine({"--verify="}),
         "tavctl: write: --verify takes no value or =full, not \"\"; see tavctl write --help\n"},
        {writeLine({"--verify=full", "--verify"}),
         "tavctl: write: --verify is given twice; see tavctl write --help\n"},
        {writeLine({"--verify", "full"}), "tavctl: write: give the six prompts in slot order\n"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so the equality checks see this run's text alone.
        tavctl::CommandOutput output;
        EXPECT_EQ(tavctl::runTavctl(c.arguments, output), tavctl::kExitUsage) << c.err;
        EXPECT_EQ(output.err, c.err);
        EXPECT_EQ(output.out, "");
    }
}

// --jobs 0 is below the minimum of 1 and stands before --help, yet help wins: the status is
// kExitOk and nothing goes to the error text.
TEST(TavctlOptionTable, HelpIsShownWhateverTheNumbersSay) {
    tavctl::CommandOutput output;
    EXPECT_EQ(tavctl::runTavctl(writeLine({"--jobs", "0", "--help"}), output), tavctl::kExitOk);
    EXPECT_EQ(output.err, "");
    // rfind with position 0 can match only at the start, so the usage line must come first.
    EXPECT_EQ(output.out.rfind("Usage: tavctl write", 0), 0u) << output.out;
}

}  // namespace
