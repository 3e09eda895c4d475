/*
 * Takes a target number from the environment and checks a running count, kept per object, against
 * it.
 */
#include "crash_point.h"

#include <cstdlib>

#include "abrupt_end.h"

namespace files {

CrashPoint CrashPoint::fromEnvironment(const char* variable) {
    CrashPoint point;
    if (const char* text = std::getenv(variable)) {
        // Text that does not start with a number gives 0, which turns the crash point off.
        point.target_ = std::strtoul(text, nullptr, 10);
    }
    return point;
}

void CrashPoint::beforeFileOperation() {
    if (target_ != 0 && ++done_ == target_) endAbruptly();
}

}  // namespace files
