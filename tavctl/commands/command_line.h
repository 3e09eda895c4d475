// Reading tavctl's arguments into a command's settings, against the one
// table of options the command binds to its settings' fields
// (option_table.h): a value's kind and, for a whole number, its bound are
// declared there once, so every command takes and refuses a value alike.
#pragma once

#include <string>
#include <vector>

#include "option_table.h"

namespace tavctl {

// What is wrong with a command line: its form (an unknown option, a missing
// value), for which the command's help is the remedy, or a value out of its
// option's range, which the error itself spells out.
enum class ArgumentFault { None, Form, Value };

// The arguments after the command name as its options' shapes read them:
// each option's values in order (empty for a flag given; one "" for a flag
// that takes a choice given bare), the operands, and whether help was asked.
struct ReadArguments {
    std::vector<bool> given;                       // by the table's order
    std::vector<std::vector<std::string>> values;  // by the table's order
    std::vector<std::string> operands;
    bool help = false;
};

// Reads the form of the line. "--help" or "-h" anywhere asks for the
// command's help; "--" ends the options. No option value and no operand may
// be empty: every one names a file, a folder, a terminal or a number, and an
// empty one is an unset variable in a script (--backup "" must not write
// without a backup). A flag that takes a choice takes only one of its
// choices, and only after '='. "--name=value" is "--name value". On failure
// `error` says which argument is wrong.
ArgumentFault readArgumentForm(const std::vector<std::string>& arguments,
                               const std::vector<options::OptionShape>& shapes, ReadArguments& out,
                               std::string& error);

// `bad --NAME "TEXT" (LEAST to MOST UNIT)`: a whole number that is not
// decimal digits within its bound.
std::string badNumber(const options::OptionShape& shape, const std::string& text);

// Reads `arguments` into `settings`: the form first, then every value into
// its field, in the table's order, so that of two wrong numbers the one the
// table declares first is named. Asked for help, the values are not read:
// they do not matter then.
template <typename Settings>
ArgumentFault readCommandLine(const std::vector<std::string>& arguments,
                              const std::vector<options::Option<Settings>>& table,
                              Settings& settings, bool& help, std::string& error) {
    ReadArguments read;
    if (readArgumentForm(arguments, options::shapesOf(table), read, error) != ArgumentFault::None) {
        return ArgumentFault::Form;
    }
    help = read.help;
    if (help) return ArgumentFault::None;
    for (size_t i = 0; i < table.size(); ++i) {
        if (!read.given[i]) continue;
        if (read.values[i].empty()) read.values[i].push_back("");
        for (const std::string& value : read.values[i]) {
            if (table[i].store(settings, value)) continue;
            error = badNumber(table[i].shape, value);
            return ArgumentFault::Value;
        }
    }
    settings.operands = read.operands;
    return ArgumentFault::None;
}

}  // namespace tavctl
