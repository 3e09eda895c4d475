#include "utc_time.h"

#include <ctime>

namespace tavctl {

std::string isoUtc(std::chrono::system_clock::time_point moment) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    // std::gmtime's result lives in a buffer of the C library; it is copied
    // out at once, and a run asks for the time once, on its main thread.
    const std::tm* utc = std::gmtime(&seconds);
    char text[32];
    if (utc == nullptr || std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", utc) == 0) {
        return "unknown";
    }
    return text;
}

}  // namespace tavctl
