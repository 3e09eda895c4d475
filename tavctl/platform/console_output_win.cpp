/*
 * Sends text to a real console as UTF-16 and to everything else as raw bytes; whether
 * GetConsoleMode succeeds on the stream's handle decides which.
 */
#include <io.h>
#include <windows.h>

#include <algorithm>

#include "console_output.h"
#include "utf8_path.h"

namespace tavctl {

void writeOutput(std::FILE* stream, const std::string& text) {
    // WriteConsoleW bypasses the stdio buffer, so text still held there must go out first to keep
    // its place.
    std::fflush(stream);
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
        std::fwrite(text.data(), 1, text.size(), stream);
        std::fflush(stream);
        return;
    }
    const std::wstring wide = files::utf8Path(text).native();
    // Older consoles refuse one large write; the pieces split no line a
    // reader would notice.
    constexpr size_t kPiece = 8192;
    for (size_t at = 0; at < wide.size(); at += kPiece) {
        const DWORD count = static_cast<DWORD>(std::min(kPiece, wide.size() - at));
        DWORD written = 0;
        if (!WriteConsoleW(handle, wide.data() + at, count, &written, nullptr)) return;
    }
}

}  // namespace tavctl
