// How long tavctl waits for each answer of a terminal (--timeout MS), the
// same rule for read, write and restore.
#pragma once

namespace tavctl {

// What "read" waits for each answer when no --timeout is given; write's
// backup and --verify read back with it too.
constexpr unsigned kDefaultReadTimeoutMs = 3000;
constexpr unsigned kLongestTimeoutMs = 600000;

}  // namespace tavctl
