// Text from outside (a file's bytes, a folder's entries) as an error message
// may show it: every byte outside printable ASCII as \xNN, so that a message
// never holds a control byte, a NUL or an invisible mark.
#pragma once

#include <string>

namespace tavctl {

std::string printable(const std::string& text);

}  // namespace tavctl
