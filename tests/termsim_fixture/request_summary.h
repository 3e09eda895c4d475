// termsim's request log (requests.jsonl) in short lines for comparisons:
// "op kind/code [arg] [bytes] status", e.g. "command 129 1 ok".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

std::string summariseRequest(const std::string& jsonLine);

// Every non-empty line of a requests.jsonl text, summarised.
std::vector<std::string> summariseRequests(const std::string& jsonl);

// A successful write without play as the summaries spell it, in its three
// stages: the information read and the terminal taken, the package of
// `packageBytes` sent and committed, the terminal let go and the link closed.
std::vector<std::string> writeOpenedRequests();
std::vector<std::string> writeCommittedRequests(uint32_t packageBytes);
std::vector<std::string> writeClosedRequests();
// The three stages in order.
std::vector<std::string> writeRequests(uint32_t packageBytes);

}  // namespace fixture
