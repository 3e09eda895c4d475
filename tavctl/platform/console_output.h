// tavctl's messages name files, whose names are UTF-8. A Windows console
// shows 8-bit text through its own code page, so there the text is handed
// over as UTF-16 (console_output_win.cpp); redirected to a file or a pipe, and
// on other systems, the bytes go out as they are.
#pragma once

#include <cstdio>
#include <string>

namespace tavctl {

void writeOutput(std::FILE* stream, const std::string& text);

}  // namespace tavctl
