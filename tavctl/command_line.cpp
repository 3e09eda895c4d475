/*
 * Sorts a command's arguments into operands and option values, guided by the specs the caller
 * passes. parseArguments goes through the list once, looks each option up with findSpec and stops
 * at the first error. valueOf then reads the collected values back.
 */
#include "command_line.h"

namespace tavctl {
namespace {

const OptionSpec* findSpec(const std::vector<OptionSpec>& specs, const std::string& name) {
    for (const OptionSpec& spec : specs) {
        if (name == spec.name) return &spec;
    }
    return nullptr;
}

}  // namespace

std::string ParsedArguments::valueOf(const std::string& name, const std::string& fallback) const {
    const auto found = options.find(name);
    // An option that takes no value is stored with an empty list, so it gives the fallback too.
    // For a repeated option the last value wins.
    if (found == options.end() || found->second.empty()) return fallback;
    return found->second.back();
}

bool parseArguments(const std::vector<std::string>& arguments, const std::vector<OptionSpec>& specs,
                    ParsedArguments& out, std::string& error) {
    out = ParsedArguments();
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" and an empty argument are shorter than 2 and count as operands.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            out.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            // Parsing goes on after the help flag, so "--help --bogus" still fails on the unknown
            // option.
            out.help = true;
            continue;
        }
        // "--name=value" is taken as "--name value".
        const size_t equals = argument.find('=');
        // Without "=" equals is npos, and substr then returns the whole argument.
        const std::string name = argument.substr(0, equals);
        const OptionSpec* spec = findSpec(specs, name);
        if (spec == nullptr) {
            error = "unknown option " + name;
            return false;
        }
        if (!spec->repeatable && out.has(name)) {
            error = name + " is given twice";
            return false;
        }
        // The lookup creates the entry, which is what records an option without a value.
        std::vector<std::string>& values = out.options[name];
        if (!spec->takesValue) {
            if (equals != std::string::npos) {
                error = name + " takes no value";
                return false;
            }
            continue;
        }
        if (equals != std::string::npos) {
            values.push_back(argument.substr(equals + 1));
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken whatever it looks like: "--timeout --json" makes "--json"
            // the value. The increment keeps the loop from reading it again.
            values.push_back(arguments[++i]);
        } else {
            error = name + " needs a value";
            return false;
        }
    }
    return true;
}

}  // namespace tavctl
