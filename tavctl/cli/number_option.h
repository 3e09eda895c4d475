// Options that take a whole number within a range (--jobs, --timeout,
// --busy-wait): one parse and one wording of a wrong value for all of them.
#pragma once

#include <string>

#include "command_line.h"

namespace tavctl {

struct NumberRange {
    long least;
    long most;
    const char* unit;  // "ms", or "" for a count
};

// The value of option `name`, `unset` when it is not given. False, with
// `error` reading `bad --NAME "TEXT" (LEAST to MOST UNIT)`, for anything but
// decimal digits within the range.
bool numberOption(const ParsedArguments& arguments, const char* name, const NumberRange& range,
                  long unset, long& value, std::string& error);

}  // namespace tavctl
