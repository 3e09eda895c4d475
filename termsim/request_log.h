// What termsim tells about each request: one JSON object per line in
// requests.jsonl for the tests, and one summary line on stdout for people.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace termsim {

struct PlayedSlot {
    int slot = 0;
    double seconds = 0;
};

struct LogEntry {
    std::string op;  // read, write, command, disconnect, refused-client
    std::optional<uint32_t> kind;
    std::optional<uint32_t> code;
    std::optional<uint32_t> arg;
    std::optional<uint64_t> bytes;
    std::string status;
    std::optional<uint64_t> held;  // an offered write: bytes taken from the committed package
    // A resumed write: bytes of its stream kept from the write broken before.
    std::optional<uint64_t> resumed;
    std::vector<PlayedSlot> played;
};

// The file is bounded: past `limitBytes` it is started anew, the lines
// before kept as PATH.1 (replacing an older one), so that it never holds
// much more than twice the limit, however many requests come.
class RequestLog {
public:
    RequestLog(const std::string& path, uint64_t limitBytes);
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    // Why the file could not be opened.
    const std::string& openError() const { return openError_; }
    void record(const LogEntry& entry);

    // A line on stdout that is not about a request (start, stop, playing).
    static void note(const std::string& text);

private:
    void startAnewIfFull(size_t nextLine);

    std::string path_;
    uint64_t limit_;
    std::string openError_;
    FILE* file_;
    uint64_t size_ = 0;
    uint64_t counter_ = 0;
};

std::string toJson(const LogEntry& entry, uint64_t sequence);

}  // namespace termsim
