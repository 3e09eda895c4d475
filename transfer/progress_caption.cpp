#include "progress_caption.h"

#include <cstdio>

namespace transfer {

int progressPosition(uint32_t progress, int base) {
    return static_cast<int>(progress + static_cast<uint32_t>(base));
}

bool progressCaption(int position, int lower, int upper, char (&text)[kCaptionSize]) {
    // Wide arithmetic, so that no position makes the percentage overflow.
    const int64_t span = static_cast<int64_t>(upper) - lower;
    if (span <= 0) return false;
    const int64_t percent = (static_cast<int64_t>(position) - lower) * 100 / span;
    std::snprintf(text, sizeof text, "%d%%", static_cast<int>(percent > 100 ? 100 : percent));
    return true;
}

}  // namespace transfer
