// Splitting tavctl's arguments into a command, its options and its operands,
// against the options each command declares.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tavctl {

struct OptionRule {
    const char* name;  // "--json"
    bool takesValue;
    bool repeatable;
};

struct ParsedArguments {
    std::map<std::string, std::vector<std::string>> options;  // values in order; empty for flags
    std::vector<std::string> operands;
    bool help = false;

    bool has(const std::string& name) const { return options.count(name) != 0; }
    // The option's last value, `fallback` when it was not given.
    std::string valueOf(const std::string& name, const std::string& fallback = "") const;
};

// Parses the arguments after the command name. "--help" or "-h" anywhere
// asks for the command's help; "--" ends the options. No option value and no
// operand may be empty: every one names a file, a folder, a terminal or a
// number, and an empty one is an unset variable in a script (--backup "" must
// not write without a backup). On failure returns false with `error` saying
// which argument is wrong.
bool parseArguments(const std::vector<std::string>& arguments, const std::vector<OptionRule>& rules,
                    ParsedArguments& out, std::string& error);

}  // namespace tavctl
