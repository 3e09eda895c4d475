/*
 * Reads an option's text as a whole number and checks it against the caller's range, building one
 * error wording for each option that uses it.
 */
#include "number_option.h"

namespace tavctl {
namespace {

bool parseInRange(const std::string& text, const NumberRange& range, long& value) {
    try {
        size_t used = 0;
        value = std::stol(text, &used);
        // stol stops at the first character it cannot use, so "12x" gives used 2 against size 3
        // and is refused. Text without a number, or one too big for long, throws and ends in the
        // catch.
        return used == text.size() && value >= range.least && value <= range.most;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool numberOption(const ParsedArguments& arguments, const char* name, const NumberRange& range,
                  long unset, long& value, std::string& error) {
    value = unset;
    if (!arguments.has(name)) return true;
    const std::string text = arguments.valueOf(name);
    // On failure value may already hold the refused number, so callers must not use it after
    // false.
    if (parseInRange(text, range, value)) return true;
    const std::string unit = *range.unit ? std::string(" ") + range.unit : std::string();
    error = "bad " + std::string(name) + " \"" + text + "\" (" + std::to_string(range.least) +
            " to " + std::to_string(range.most) + unit + ")";
    return false;
}

}  // namespace tavctl
