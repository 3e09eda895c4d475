#include "progress_board.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tavctl {

ProgressBoard::ProgressBoard(std::vector<std::string> names, std::FILE* stream, bool live)
    : names_(std::move(names)),
      texts_(names_.size(), "waiting"),
      stages_(texts_),
      stream_(stream),
      live_(live) {
    for (const std::string& name : names_) nameWidth_ = std::max(nameWidth_, name.size());
    if (!live_) return;
    for (size_t i = 0; i < names_.size(); ++i) {
        std::fprintf(stream_, "%-*s  %s\n", static_cast<int>(nameWidth_), names_[i].c_str(),
                     texts_[i].c_str());
    }
    std::fflush(stream_);
}

bool ProgressBoard::isConsole(std::FILE* stream) {
#ifdef _WIN32
    // The board moves the cursor with escape sequences, which a Windows
    // console follows only once asked to; one that cannot gets plain lines.
    if (_isatty(_fileno(stream)) == 0) return false;
    const HANDLE console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (!GetConsoleMode(console, &mode)) return false;
    return SetConsoleMode(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
#else
    return ::isatty(::fileno(stream)) != 0;
#endif
}

void ProgressBoard::stage(size_t index, const std::string& text) {
    const std::lock_guard<std::mutex> lock(mutex_);
    stages_[index] = text;
    if (!live_) {
        std::fprintf(stream_, "%s: %s\n", names_[index].c_str(), text.c_str());
        std::fflush(stream_);
        return;
    }
    show(index, text);
}

void ProgressBoard::percent(size_t index, int value) {
    if (!live_) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    show(index, "writing " + std::to_string(value) + "%");
}

void ProgressBoard::note(const std::string& text) {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::fprintf(stream_, "%s\n", text.c_str());
    std::fflush(stream_);
    if (live_) ++notes_;
}

std::string ProgressBoard::lastStage(size_t index) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return stages_[index];
}

// The board's lines, and the notes below them, end just above the cursor:
// go up to the terminal's line, rewrite it whole, and come back down.
void ProgressBoard::show(size_t index, const std::string& text) {
    texts_[index] = text;
    const int up = static_cast<int>(names_.size() + notes_ - index);
    std::fprintf(stream_, "\033[%dA\r\033[K%-*s  %s\033[%dB\r", up, static_cast<int>(nameWidth_),
                 names_[index].c_str(), text.c_str(), up);
    std::fflush(stream_);
}

}  // namespace tavctl
