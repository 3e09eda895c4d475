/*
 * Puts both questions to the descriptor under the stream; a failed size query yields the zeros for
 * unknown.
 */
#include <sys/ioctl.h>
#include <unistd.h>

#include "console.h"

namespace tavctl {

bool followsCursorMoves(std::FILE* stream) { return ::isatty(::fileno(stream)) != 0; }

ConsoleSize consoleSize(std::FILE* stream) {
    winsize size{};
    if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) != 0) return {};
    return {size.ws_row, size.ws_col};
}

}  // namespace tavctl
