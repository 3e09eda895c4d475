// termsim's request log (requests.jsonl) in short lines for comparisons:
// "op kind/code [arg] [bytes] status", e.g. "command 129 1 ok".
#pragma once

#include <string>
#include <vector>

namespace fixture {

std::string summariseRequest(const std::string& jsonLine);

// Every non-empty line of a requests.jsonl text, summarised.
std::vector<std::string> summariseRequests(const std::string& jsonl);

}  // namespace fixture
