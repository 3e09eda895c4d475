// --timeout MS: the longest wait for each answer of a terminal, the same
// rule for read, write and restore.
#pragma once

#include <string>

#include "command_line.h"

namespace tavctl {

// What "read" waits for each answer when no --timeout is given; write's
// backup and --verify read back with it too.
constexpr unsigned kDefaultReadTimeoutMs = 3000;
constexpr unsigned kLongestTimeoutMs = 600000;

// The value of --timeout (1 to kLongestTimeoutMs), `unset` when it is not
// given; false, with `error` saying why, for any other.
bool timeoutOption(const ParsedArguments& arguments, unsigned unset, unsigned& milliseconds,
                   std::string& error);

}  // namespace tavctl
