/*
 * Reads --timeout as whole milliseconds within range, leaving the caller's unset value in place
 * when it is absent or bad.
 */
#include "timeout_option.h"

namespace tavctl {

bool timeoutOption(const ParsedArguments& arguments, unsigned unset, unsigned& milliseconds,
                   std::string& error) {
    milliseconds = unset;
    if (!arguments.has("--timeout")) return true;
    const std::string text = arguments.valueOf("--timeout");
    try {
        size_t used = 0;
        const long value = std::stol(text, &used);
        // Comparing used with the length rejects trailing text: "500ms" stops at 3 of 5
        // characters.
        if (used == text.size() && value >= 1 && value <= static_cast<long>(kLongestTimeoutMs)) {
            milliseconds = static_cast<unsigned>(value);
            return true;
        }
    } catch (const std::exception&) {
    }
    error = "bad --timeout \"" + text + "\" (1 to " + std::to_string(kLongestTimeoutMs) + " ms)";
    return false;
}

}  // namespace tavctl
