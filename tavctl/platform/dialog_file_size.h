// A prompt file's size as the dialog's slot measures it: the opening and the
// measuring are the platform's, the judgement the slot's size rule.
#pragma once

#include <string>

namespace tavctl {

// The file's size as the slot's size query gives it: 0 when the file cannot
// be opened, on any failure, and for a length of 4 GiB - 1 or more.
unsigned long dialogFileSize(const std::string& path);

}  // namespace tavctl
