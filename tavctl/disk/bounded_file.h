// Reading a file tavctl takes in whole (a terminals file, a saved package, an
// earlier report) with a limit on its size: at most one byte past the limit
// is ever read, so a huge file or a device such as /dev/zero costs nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavctl {

enum class BoundedRead { Read, Unreadable, TooLarge };

// Reads `path` into `bytes` when it holds at most `limit` bytes. For
// Unreadable, `reason` says why ("No such file or directory").
BoundedRead readFileAtMost(const std::string& path, size_t limit, std::vector<uint8_t>& bytes,
                           std::string& reason);

}  // namespace tavctl
