#include "command_line.h"

#include <algorithm>

namespace tavctl {
namespace {

const OptionRule* findRule(const std::vector<OptionRule>& rules, const std::string& name) {
    for (const OptionRule& rule : rules) {
        if (name == rule.name) return &rule;
    }
    return nullptr;
}

// Whether `value` is one of `choices` ("full|fast").
bool isChoice(const std::string& value, const std::string& choices) {
    for (size_t from = 0; from <= choices.size();) {
        const size_t bar = std::min(choices.find('|', from), choices.size());
        if (!value.empty() && choices.substr(from, bar - from) == value) return true;
        from = bar + 1;
    }
    return false;
}

bool parseInRange(const std::string& text, const NumberRange& range, long& value) {
    try {
        size_t used = 0;
        value = std::stol(text, &used);
        // stol stops at the first character it cannot use: "12x" gives 12 with `used` 2 against a
        // size of 3, and is refused. Text without digits, or a number too large for long, throws
        // and is refused below.
        return used == text.size() && value >= range.least && value <= range.most;
    } catch (const std::exception&) {
        return false;
    }
}

// One argument that starts with a dash: an option, "--help" or "--". Moves
// `i` past the value it takes.
bool takeOption(const std::vector<std::string>& arguments, size_t& i,
                const std::vector<OptionRule>& rules, ParsedArguments& out, std::string& error) {
    const std::string& argument = arguments[i];
    // "--name=value" is taken as "--name value".
    const size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const OptionRule* rule = findRule(rules, name);
    if (rule == nullptr) {
        error = "unknown option " + name;
        return false;
    }
    if (rule->kind != OptionKind::Texts && out.has(name)) {
        error = name + " is given twice";
        return false;
    }
    std::vector<std::string>& values = out.options[name];
    if (rule->kind == OptionKind::Flag) {
        if (equals == std::string::npos) return true;
        error = name + " takes no value";
        return false;
    }
    if (rule->kind == OptionKind::FlagOrChoice) {
        if (equals == std::string::npos) return true;
        values.push_back(argument.substr(equals + 1));
        if (isChoice(values.back(), rule->choices)) return true;
        error = name + " takes no value or =" + rule->choices + ", not \"" + values.back() + "\"";
        return false;
    }
    if (equals != std::string::npos) {
        values.push_back(argument.substr(equals + 1));
    } else if (i + 1 < arguments.size()) {
        values.push_back(arguments[++i]);
    } else {
        error = name + " needs a value";
        return false;
    }
    if (!values.back().empty()) return true;
    error = name + " needs a value, not an empty one";
    return false;
}

// The whole numbers, in the order the command declares them, once the form
// of the whole line is known to be right.
bool takeNumbers(const std::vector<OptionRule>& rules, ParsedArguments& out, std::string& error) {
    for (const OptionRule& rule : rules) {
        if (rule.kind != OptionKind::Number) continue;
        long& value = out.numbers[rule.name];
        // The unset value is not held to the range, so a rule of 1 to 600000 can use 0 for "not
        // given".
        value = rule.unset;
        if (!out.has(rule.name)) continue;
        const std::string text = out.valueOf(rule.name);
        if (parseInRange(text, rule.range, value)) continue;
        const std::string unit =
            *rule.range.unit ? std::string(" ") + rule.range.unit : std::string();
        error = "bad " + std::string(rule.name) + " \"" + text + "\" (" +
                std::to_string(rule.range.least) + " to " + std::to_string(rule.range.most) + unit +
                ")";
        return false;
    }
    return true;
}

}  // namespace

std::string ParsedArguments::valueOf(const std::string& name, const std::string& fallback) const {
    const auto found = options.find(name);
    if (found == options.end() || found->second.empty()) return fallback;
    return found->second.back();
}

ArgumentFault parseArguments(const std::vector<std::string>& arguments,
                             const std::vector<OptionRule>& rules, ParsedArguments& out,
                             std::string& error) {
    out = ParsedArguments();
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Tested before `optionsEnded`, so an empty operand after "--" is refused as well.
        if (argument.empty()) {
            error = "an empty argument where a file or folder is needed";
            return ArgumentFault::Form;
        }
        // A lone "-" is an operand too, being shorter than two characters.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            out.operands.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            out.help = true;
        } else if (!takeOption(arguments, i, rules, out, error)) {
            return ArgumentFault::Form;
        }
    }
    // Asked for help, the command runs no further: its numbers do not matter.
    if (out.help || takeNumbers(rules, out, error)) return ArgumentFault::None;
    return ArgumentFault::Value;
}

}  // namespace tavctl
