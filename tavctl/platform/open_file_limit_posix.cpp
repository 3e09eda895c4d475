/*
 * Reads and raises the process's RLIMIT_NOFILE, with RLIM_INFINITY given to callers as UINT64_MAX.
 */
#include <sys/resource.h>

#include "open_file_limit.h"

namespace tavctl {
namespace {

uint64_t countOf(rlim_t value) {
    return value == RLIM_INFINITY ? UINT64_MAX : static_cast<uint64_t>(value);
}

}  // namespace

bool openFileLimit(OpenFileLimit& limit) {
    rlimit now{};
    if (getrlimit(RLIMIT_NOFILE, &now) != 0) return false;
    limit.soft = countOf(now.rlim_cur);
    limit.hard = countOf(now.rlim_max);
    return true;
}

bool raiseOpenFileLimit(uint64_t wanted) {
    rlimit now{};
    if (getrlimit(RLIMIT_NOFILE, &now) != 0) return false;
    // Never lowers the limit: at a soft limit of 1024, a wanted 256 ends here.
    if (countOf(now.rlim_cur) >= wanted) return true;
    // rlim_max stays as read; a value above it makes setrlimit fail.
    now.rlim_cur = static_cast<rlim_t>(wanted);
    return setrlimit(RLIMIT_NOFILE, &now) == 0;
}

}  // namespace tavctl
