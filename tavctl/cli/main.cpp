// tavctl: the command-line companion of the dialog. See "tavctl --help".
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "console_output.h"
#include "program_arguments.h"

int main(int argc, char** argv) {
    const std::vector<std::string> all = options::programArguments(argc, argv);
    // Drops the first entry, the program's own name. An empty list has none, and begin() + 1 would
    // then lie past its end, so the offset is 0.
    const std::vector<std::string> arguments(all.begin() + (all.empty() ? 0 : 1), all.end());
    tavctl::CommandOutput output;
    const int status = tavctl::runTavctl(arguments, output);
    tavctl::writeOutput(stdout, output.out);
    tavctl::writeOutput(stderr, output.err);
    return status;
}
