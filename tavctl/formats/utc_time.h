// A moment as UTC ISO 8601 to the second, "2026-12-16T00:40:12Z": when a
// run began, in its report, the same wherever the report is read.
#pragma once

#include <chrono>
#include <string>

namespace tavctl {

std::string isoUtc(std::chrono::system_clock::time_point moment);

}  // namespace tavctl
