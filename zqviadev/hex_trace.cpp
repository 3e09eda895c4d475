/*
 * Appends one text line per frame to a file held from a successful open until destruction; while
 * no file is held, frame returns at once.
 */
#include "hex_trace.h"

#include <windows.h>

HexTrace::~HexTrace() {
    if (file_) std::fclose(file_);
}

void HexTrace::open(const std::string& path) {
    if (path.empty() || file_) return;
    // Binary mode keeps the \r\n that frame writes from becoming \r\r\n.
    file_ = std::fopen(path.c_str(), "ab");
}

void HexTrace::frame(char direction, const uint8_t* bytes, size_t length) {
    if (!file_) return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::fprintf(file_, "%04u-%02u-%02u %02u:%02u:%02u.%03u %c %u:", now.wYear, now.wMonth,
                 now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds, direction,
                 static_cast<unsigned>(length));
    for (size_t i = 0; i < length; ++i) std::fprintf(file_, " %02X", bytes[i]);
    std::fputs("\r\n", file_);
    // Flushed per frame so that the trace survives a crash of the program.
    std::fflush(file_);
}
