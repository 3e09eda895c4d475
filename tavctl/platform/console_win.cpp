#include <io.h>
#include <windows.h>

#include "console.h"

namespace tavctl {
namespace {

HANDLE consoleOf(std::FILE* stream) {
    if (_isatty(_fileno(stream)) == 0) return INVALID_HANDLE_VALUE;
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

}  // namespace

// A console that cannot be asked to follow escape sequences gets plain lines.
bool followsCursorMoves(std::FILE* stream) {
    const HANDLE console = consoleOf(stream);
    DWORD mode = 0;
    if (console == INVALID_HANDLE_VALUE || !GetConsoleMode(console, &mode)) return false;
    return SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

// The window onto the screen buffer, not the buffer: the board must fit
// what the operator sees.
ConsoleSize consoleSize(std::FILE* stream) {
    const HANDLE console = consoleOf(stream);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (console == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(console, &info)) return {};
    return {static_cast<size_t>(info.srWindow.Bottom - info.srWindow.Top + 1),
            static_cast<size_t>(info.srWindow.Right - info.srWindow.Left + 1)};
}

}  // namespace tavctl
