/*
 * Turns JSON log lines into short texts by plain string search, without a JSON parser, and builds
 * the texts of a successful write in the same form. Both sides must keep the same field order and
 * single spaces, since they are meant to be compared as strings.
 */
#include "request_summary.h"

#include <sstream>

namespace fixture {
namespace {

// The value of "name":NUMBER in a JSON line, empty when absent.
std::string numberField(const std::string& line, const std::string& name) {
    // The key includes its quotes and colon, so a space after the colon would make the field count
    // as absent.
    const std::string key = "\"" + name + "\":";
    const size_t at = line.find(key);
    if (at == std::string::npos) return "";
    size_t end = at + key.size();
    while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
    return line.substr(at + key.size(), end - at - key.size());
}

// The value of "name":"TEXT" in a JSON line.
std::string textField(const std::string& line, const std::string& name) {
    const std::string key = "\"" + name + "\":\"";
    const size_t at = line.find(key);
    if (at == std::string::npos) return "";
    // The value ends at the next quote; without one, substr clips the huge count and the rest of
    // the line is taken.
    const size_t end = line.find('"', at + key.size());
    return line.substr(at + key.size(), end - at - key.size());
}

}  // namespace

std::string summariseRequest(const std::string& jsonLine) {
    std::string out = textField(jsonLine, "op");
    // Absent numbers leave no gap, as in "disconnect ok", while a zero is kept, as in "command 129
    // 0 ok".
    for (const char* name : {"kind", "code", "arg", "bytes"}) {
        const std::string value = numberField(jsonLine, name);
        if (!value.empty()) out += " " + value;
    }
    return out + " " + textField(jsonLine, "status");
}

std::vector<std::string> summariseRequests(const std::string& jsonl) {
    std::vector<std::string> out;
    std::istringstream lines(jsonl);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty()) out.push_back(summariseRequest(line));
    }
    return out;
}

std::vector<std::string> writeOpenedRequests() {
    return {"read 19 48 ok", "command 129 0 ok", "read 19 48 ok", "read 19 48 ok"};
}

std::vector<std::string> writeCommittedRequests(uint32_t packageBytes) {
    return {"write 25 " + std::to_string(packageBytes) + " ok", "command 28 0 ok"};
}

std::vector<std::string> writeClosedRequests() { return {"command 129 1 ok", "disconnect ok"}; }

std::vector<std::string> writeRequests(uint32_t packageBytes) {
    std::vector<std::string> lines = writeOpenedRequests();
    for (const std::string& line : writeCommittedRequests(packageBytes)) lines.push_back(line);
    for (const std::string& line : writeClosedRequests()) lines.push_back(line);
    return lines;
}

}  // namespace fixture
