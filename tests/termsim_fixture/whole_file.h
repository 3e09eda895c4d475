// A whole file's bytes, for the tests on the host and under Wine alike.
#pragma once

#include <string>

namespace fixture {

// The file's bytes; empty when it cannot be read.
std::string readWholeFile(const std::string& path);

}  // namespace fixture
