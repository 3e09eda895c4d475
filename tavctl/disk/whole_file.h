// Files that tavctl leaves for an operator (converted prompts, a terminal's
// saved package and prompts) are written whole or not at all: a failure or a
// Ctrl-C midway leaves the earlier file of that name as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavctl {

// Where the bytes go before they take the file's name.
constexpr const char* kPartFileSuffix = ".tavctl-part";

// Writes `bytes` beside `path`, then puts them in its place in one step.
bool writeWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace tavctl
