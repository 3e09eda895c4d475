/*
 * Turns each request into a JSON line appended to a size-limited file and a shorter line on
 * stdout, both carrying the same sequence number. A request is counted first, then the file is
 * started anew if the line would not fit, and only then is the line written. Without an open file,
 * the stdout line still appears.
 */
#include "request_log.h"

#include <cinttypes>

#include "file_ops.h"

namespace termsim {
namespace {

void addNumber(std::string& out, const char* name, const std::optional<uint64_t>& value) {
    // Unset and zero differ: an unset value leaves its field out, while 0 is written as 0.
    if (!value) return;
    out += ",\"";
    out += name;
    out += "\":" + std::to_string(*value);
}

std::string formatSeconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

std::string playedJson(const std::vector<PlayedSlot>& played) {
    std::string out = ",\"played\":[";
    for (size_t i = 0; i < played.size(); ++i) {
        if (i > 0) out += ",";
        out += "{\"slot\":" + std::to_string(played[i].slot) +
               ",\"seconds\":" + formatSeconds(played[i].seconds) + "}";
    }
    return out + "]";
}

std::string summary(const LogEntry& entry, uint64_t sequence) {
    std::string out = "termsim: #" + std::to_string(sequence) + " " + entry.op;
    if (entry.kind) out += " kind " + std::to_string(*entry.kind);
    if (entry.code) out += " code " + std::to_string(*entry.code);
    if (entry.arg) out += " arg " + std::to_string(*entry.arg);
    if (entry.bytes) out += " bytes " + std::to_string(*entry.bytes);
    if (entry.held) out += " held " + std::to_string(*entry.held);
    if (entry.resumed) out += " resumed " + std::to_string(*entry.resumed);
    return out + " -> " + entry.status;
}

}  // namespace

// Every value is a number or one of termsim's own words, so nothing needs escaping.
std::string toJson(const LogEntry& entry, uint64_t sequence) {
    std::string out = "{\"seq\":" + std::to_string(sequence) + ",\"op\":\"" + entry.op + "\"";
    addNumber(out, "kind", entry.kind);
    addNumber(out, "code", entry.code);
    addNumber(out, "arg", entry.arg);
    addNumber(out, "bytes", entry.bytes);
    out += ",\"status\":\"" + entry.status + "\"";
    addNumber(out, "held", entry.held);
    addNumber(out, "resumed", entry.resumed);
    if (!entry.played.empty()) out += playedJson(entry.played);
    return out + "}";
}

// Binary, so that the lines end the same way on every platform; never
// through a link planted under the log's name.
RequestLog::RequestLog(const std::string& path, uint64_t limitBytes)
    : path_(path), limit_(limitBytes), file_(files::openForAppend(path, openError_)) {
    if (file_ && std::fseek(file_, 0, SEEK_END) == 0) {
        // Lines already in the file count towards the limit; a failed ftell (-1) counts as 0.
        const long at = std::ftell(file_);
        size_ = at > 0 ? static_cast<uint64_t>(at) : 0;
    }
}

void RequestLog::startAnewIfFull(size_t nextLine) {
    // An empty file takes a line of any length, even one past the limit. With a limit of 100 and
    // 90 bytes held, a 10-byte line still fits, while an 11-byte one starts the file anew.
    if (!file_ || size_ == 0 || size_ + nextLine <= limit_) return;
    std::fclose(file_);
    std::string error;
    if (!files::replaceFile(path_, path_ + ".1", error)) note("termsim: " + error);
    file_ = files::openForAppend(path_, error);
    if (!file_) note("termsim: the request log cannot be started anew: " + error);
    size_ = 0;
}

RequestLog::~RequestLog() {
    if (file_) std::fclose(file_);
}

void RequestLog::record(const LogEntry& entry) {
    // Counts from 1 for each RequestLog, so a file appended to by a later run holds repeated
    // numbers.
    ++counter_;
    const std::string line = toJson(entry, counter_) + "\n";
    startAnewIfFull(line.size());
    if (file_) {
        std::fwrite(line.data(), 1, line.size(), file_);
        // Flushed line by line, so that a test reading the file while termsim runs finds the
        // request there.
        std::fflush(file_);
        size_ += line.size();
    }
    note(summary(entry, counter_));
}

void RequestLog::note(const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

}  // namespace termsim
