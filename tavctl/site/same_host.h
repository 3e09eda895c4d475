// One terminal given twice under two spellings of its host ("127.0.0.1:P",
// "localhost:P", "127.1:P"), which would have two jobs write it at once.
// The hosts are looked up together, each lookup bounded so that a dead name
// server cannot hold the run; a host not answered in time is compared by
// its spelling alone.
#pragma once

#include <cstddef>
#include <vector>

#include "terminal_address.h"

namespace tavctl {

// How long the lookups may take, together.
constexpr unsigned kHostLookupMs = 3000;

// True, with the first such pair as i < j, when two TCP terminals of
// `terminals` reach one address and port.
bool findOneTerminalTwice(const std::vector<TerminalAddress>& terminals, size_t& first,
                          size_t& second);

}  // namespace tavctl
