// Whether two paths name one file, as the file system sees it: another
// spelling of the path, a hard link or a link to it is the same file.
#pragma once

#include <string>

namespace tavctl {

// False when either is missing: a file not there yet is no file of the other.
bool sameFile(const std::string& one, const std::string& other);

}  // namespace tavctl
