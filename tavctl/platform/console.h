// The console standard error may be: whether it is one that follows the
// board's cursor movements, and its size at this moment, asked again at each
// redraw so that the board follows a resize.
#pragma once

#include <cstddef>
#include <cstdio>

namespace tavctl {

// A console's visible rows and columns, which bound what the board draws.
struct ConsoleSize {
    size_t rows = 0;
    size_t columns = 0;
};

// True when `stream` is a console that moves its cursor on the escape
// sequences the board writes (a Windows console is asked to, once).
bool followsCursorMoves(std::FILE* stream);

// The visible rows and columns of the console `stream` is; zeros when unknown.
ConsoleSize consoleSize(std::FILE* stream);

}  // namespace tavctl
