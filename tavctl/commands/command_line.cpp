/*
 * Sorts a command's arguments into options, values and operands by the shapes it is handed,
 * without turning any text into a number. readArgumentForm walks the list once and gives each
 * dashed argument to takeOption, which may move the shared index over a value. Results are kept by
 * an option's place in the shapes, so they line up with the table that readCommandLine stores
 * from. The first wrong argument ends the reading.
 */
#include "command_line.h"

#include <algorithm>

namespace tavctl {
namespace {

using options::OptionShape;
using options::Takes;

// Returns shapes.size() when no name matches, which the caller must test before using it as an
// index.
size_t findShape(const std::vector<OptionShape>& shapes, const std::string& name) {
    for (size_t i = 0; i < shapes.size(); ++i) {
        if (name == shapes[i].name) return i;
    }
    return shapes.size();
}

// Whether `value` is one of `choices` ("full|fast").
bool isChoice(const std::string& value, const std::string& choices) {
    // For "full|fast" the pieces are 0 to 4 and 5 to 9; then from is 10, past the size of 9, and
    // the loop ends. An empty value never matches.
    for (size_t from = 0; from <= choices.size();) {
        const size_t bar = std::min(choices.find('|', from), choices.size());
        if (!value.empty() && choices.substr(from, bar - from) == value) return true;
        from = bar + 1;
    }
    return false;
}

// One argument that starts with a dash: an option. Moves `i` past the value
// it takes.
bool takeOption(const std::vector<std::string>& arguments, size_t& i,
                const std::vector<OptionShape>& shapes, ReadArguments& out, std::string& error) {
    const std::string& argument = arguments[i];
    const size_t equals = argument.find('=');
    // Only the first '=' splits: "--name=a=b" gives the value "a=b". Without one, equals is npos
    // and the name is the whole argument.
    const std::string name = argument.substr(0, equals);
    const size_t index = findShape(shapes, name);
    if (index == shapes.size()) {
        error = "unknown option " + name;
        return false;
    }
    const OptionShape& shape = shapes[index];
    if (shape.takes != Takes::Values && out.given[index]) {
        error = name + " is given twice";
        return false;
    }
    out.given[index] = true;
    std::vector<std::string>& values = out.values[index];
    if (shape.takes == Takes::Nothing) {
        if (equals == std::string::npos) return true;
        error = name + " takes no value";
        return false;
    }
    if (shape.takes == Takes::NothingOrChoice) {
        if (equals == std::string::npos) return true;
        values.push_back(argument.substr(equals + 1));
        if (isChoice(values.back(), shape.choices)) return true;
        error = name + " takes no value or =" + shape.choices + ", not \"" + values.back() + "\"";
        return false;
    }
    if (equals != std::string::npos) {
        values.push_back(argument.substr(equals + 1));
    } else if (i + 1 < arguments.size()) {
        // The next argument is taken whatever it looks like, even "--help" or "--". Moving i keeps
        // the caller from reading it again as an operand.
        values.push_back(arguments[++i]);
    } else {
        error = name + " needs a value";
        return false;
    }
    if (!values.back().empty()) return true;
    error = name + " needs a value, not an empty one";
    return false;
}

}  // namespace

std::string badNumber(const OptionShape& shape, const std::string& text) {
    const std::string range =
        shape.bound ? " (" + options::rangeText(*shape.bound) + ")" : std::string();
    return "bad " + std::string(shape.name) + " \"" + text + "\"" + range;
}

ArgumentFault readArgumentForm(const std::vector<std::string>& arguments,
                               const std::vector<OptionShape>& shapes, ReadArguments& out,
                               std::string& error) {
    out = ReadArguments();
    out.given.assign(shapes.size(), false);
    out.values.assign(shapes.size(), {});
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.empty()) {
            error = "an empty argument where a file or folder is needed";
            return ArgumentFault::Form;
        }
        // A lone "-" is an operand, and so is whatever follows "--", dashed or not.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            out.operands.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            // Reading goes on, so a wrong option elsewhere on the line is still reported instead
            // of the help.
            out.help = true;
        } else if (!takeOption(arguments, i, shapes, out, error)) {
            return ArgumentFault::Form;
        }
    }
    return ArgumentFault::None;
}

}  // namespace tavctl
