// Splitting tavctl's arguments into a command, its options and its operands,
// against the one table of options each command declares: a value's kind
// and, for a whole number, its range are declared there once, so every
// command takes and refuses a value alike.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tavctl {

enum class OptionKind {
    Flag,  // present or not, no value
    // A flag that may carry one of its choices, joined by '=' only
    // (--verify=full): the next argument is never taken as its value.
    FlagOrChoice,
    Text,    // one value, taken as it is
    Texts,   // a value each time it is given, in order
    Number,  // one whole number within a range
};

struct NumberRange {
    long least;
    long most;
    const char* unit;  // "ms", or "" for a count
};

struct OptionRule {
    const char* name;  // "--json"
    OptionKind kind;
    NumberRange range;         // Number only
    long unset;                // Number only: the value when the option is not given
    const char* choices = "";  // FlagOrChoice only: its values, '|' between them
};

inline OptionRule flagOption(const char* name) { return {name, OptionKind::Flag, {0, 0, ""}, 0}; }
inline OptionRule flagOrChoiceOption(const char* name, const char* choices) {
    return {name, OptionKind::FlagOrChoice, {0, 0, ""}, 0, choices};
}
inline OptionRule textOption(const char* name) { return {name, OptionKind::Text, {0, 0, ""}, 0}; }
inline OptionRule textsOption(const char* name) { return {name, OptionKind::Texts, {0, 0, ""}, 0}; }
inline OptionRule numberOption(const char* name, NumberRange range, long unset) {
    return {name, OptionKind::Number, range, unset};
}

struct ParsedArguments {
    std::map<std::string, std::vector<std::string>> options;  // values in order; empty for flags
    std::map<std::string, long> numbers;  // every Number option, `unset` when not given
    std::vector<std::string> operands;
    bool help = false;

    bool has(const std::string& name) const { return options.count(name) != 0; }
    // The option's last value, `fallback` when it was not given.
    std::string valueOf(const std::string& name, const std::string& fallback = "") const;
    // The value of a Number option the command declares.
    long number(const std::string& name) const { return numbers.at(name); }
};

// What is wrong with a command line: its form (an unknown option, a missing
// value), for which the command's help is the remedy, or a value out of its
// option's range, which the error itself spells out.
enum class ArgumentFault { None, Form, Value };

// Parses the arguments after the command name. "--help" or "-h" anywhere
// asks for the command's help; "--" ends the options. No option value and no
// operand may be empty: every one names a file, a folder, a terminal or a
// number, and an empty one is an unset variable in a script (--backup "" must
// not write without a backup). A flag that takes a choice takes only one of
// its choices, and only after '='. A whole number is decimal digits within its
// range; a wrong one reads `bad --NAME "TEXT" (LEAST to MOST UNIT)`. On
// failure `error` says which argument is wrong.
ArgumentFault parseArguments(const std::vector<std::string>& arguments,
                             const std::vector<OptionRule>& rules, ParsedArguments& out,
                             std::string& error);

}  // namespace tavctl
