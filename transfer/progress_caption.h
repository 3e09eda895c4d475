// What a progress report of the package write does to the dialog, free of the
// window: the bar's new position and the percentage text of the caption.
#pragma once

#include <cstdint>

namespace transfer {

// Room for the longest caption, "-2147483648%", and its NUL.
constexpr int kCaptionSize = 16;

// The bar's position for progress `progress` (the message's wParam, read as
// a signed 32-bit value) over the position `base` the write started at;
// signed 32-bit arithmetic that wraps rather than overflows.
int progressPosition(uint32_t progress, int base);

// The caption for `position` within lower..upper: the percentage, truncated
// toward zero, at most 100 and without lower limit, followed by "%". False,
// and `text` untouched, when upper does not exceed lower: the caption then
// stays as it is.
bool progressCaption(int position, int lower, int upper, char (&text)[kCaptionSize]);

}  // namespace transfer
