/*
 * Turns a command's raw help text into what the user reads: the key-file marker line gives way to
 * the shared option lines, then the figure placeholders give way to numbers taken from the bounds
 * and defaults. The status and write commands pass their help through here while they are being
 * made, so a changed limit shows in both texts.
 */
#include "terminal_options.h"

#include "option_value.h"

namespace tavctl {
namespace {

// The --key-file option's lines, which a command's help takes in place of
// its line "%KEY-FILE%".
const char kKeyFileHelp[] =
    "  --key-file FILE      the passphrase of the terminals' key: FILE's first\n"
    "                       line, in a file only its owner may read (without\n"
    "                       the option: the file TAVCTL_KEY_FILE names). A\n"
    "                       terminal that holds a key is reached only with it\n"
    "                       and fails at \"open\" without it (\"the terminal needs\n"
    "                       a key\") or with another (\"the terminal refused the\n"
    "                       key\"), one attempt each; one that holds none is\n"
    "                       reached as ever\n";

}  // namespace

std::string terminalCommandHelp(const char* help) {
    std::string text = help;
    // The marker takes in its line break because kKeyFileHelp ends with one of its own; otherwise
    // an empty line would be left behind.
    const std::string marker = "%KEY-FILE%\n";
    const size_t at = text.find(marker);
    // Replaces the first marker only; a help without one goes on unchanged to the figures.
    if (at != std::string::npos) text.replace(at, marker.size(), kKeyFileHelp);
    return options::withFigures(text, {
                                          {"%timeout.least%", kTimeoutBound.least},
                                          {"%timeout.most%", kTimeoutBound.most},
                                          {"%read-timeout.default%", kDefaultReadTimeoutMs},
                                          {"%busy-wait.least%", kBusyWaitBound.least},
                                          {"%busy-wait.most%", kBusyWaitBound.most},
                                          {"%busy-wait.default%", kDefaultBusyWaitMs},
                                          {"%jobs.least%", kJobsBound.least},
                                          {"%jobs.most%", kJobsBound.most},
                                          {"%jobs.default%", kDefaultJobs},
                                      });
}

}  // namespace tavctl
