// The switchable frame trace: every frame sent ('>') or received ('<') is
// appended to a file in hex with the time, so that a field problem can be read
// afterwards. The library has no console, so a file is the only sink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class HexTrace {
public:
    HexTrace() = default;
    ~HexTrace();
    HexTrace(const HexTrace&) = delete;
    HexTrace& operator=(const HexTrace&) = delete;

    // Opens `path` for appending; an empty path leaves the trace off. A file
    // that cannot be opened leaves it off too: tracing never fails a transfer.
    void open(const std::string& path);
    bool isOn() const { return file_ != nullptr; }

    void frame(char direction, const uint8_t* bytes, size_t length);

private:
    std::FILE* file_ = nullptr;
};
