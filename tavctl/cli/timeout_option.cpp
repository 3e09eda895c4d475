/*
 * Applies the one --timeout range through numberOption and hands the result back as unsigned.
 */
#include "timeout_option.h"

#include "number_option.h"

namespace tavctl {

bool timeoutOption(const ParsedArguments& arguments, unsigned unset, unsigned& milliseconds,
                   std::string& error) {
    long value = 0;
    if (!numberOption(arguments, "--timeout", {1, kLongestTimeoutMs, "ms"}, unset, value, error)) {
        return false;
    }
    // A given value is at least 1 here, so the cast cannot meet a negative number.
    milliseconds = static_cast<unsigned>(value);
    return true;
}

}  // namespace tavctl
