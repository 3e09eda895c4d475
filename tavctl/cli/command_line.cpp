#include "command_line.h"

namespace tavctl {
namespace {

const OptionRule* findRule(const std::vector<OptionRule>& rules, const std::string& name) {
    for (const OptionRule& rule : rules) {
        if (name == rule.name) return &rule;
    }
    return nullptr;
}

}  // namespace

std::string ParsedArguments::valueOf(const std::string& name, const std::string& fallback) const {
    const auto found = options.find(name);
    if (found == options.end() || found->second.empty()) return fallback;
    return found->second.back();
}

bool parseArguments(const std::vector<std::string>& arguments, const std::vector<OptionRule>& rules,
                    ParsedArguments& out, std::string& error) {
    out = ParsedArguments();
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.empty()) {
            error = "an empty argument where a file or folder is needed";
            return false;
        }
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            out.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            out.help = true;
            continue;
        }
        // "--name=value" is taken as "--name value".
        const size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const OptionRule* rule = findRule(rules, name);
        if (rule == nullptr) {
            error = "unknown option " + name;
            return false;
        }
        if (!rule->repeatable && out.has(name)) {
            error = name + " is given twice";
            return false;
        }
        std::vector<std::string>& values = out.options[name];
        if (!rule->takesValue) {
            if (equals != std::string::npos) {
                error = name + " takes no value";
                return false;
            }
            continue;
        }
        if (equals != std::string::npos) {
            values.push_back(argument.substr(equals + 1));
        } else if (i + 1 < arguments.size()) {
            values.push_back(arguments[++i]);
        } else {
            error = name + " needs a value";
            return false;
        }
        if (values.back().empty()) {
            error = name + " needs a value, not an empty one";
            return false;
        }
    }
    return true;
}

}  // namespace tavctl
