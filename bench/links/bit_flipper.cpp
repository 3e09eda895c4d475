/*
 * The countdown carries over between calls, so buffer boundaries do not matter: with `every_` 3,
 * bytes 3 and 6 get bits 0 and 1 inverted.
 */
#include "bit_flipper.h"

namespace benchlinks {

void BitFlipper::apply(uint8_t* data, size_t length) {
    if (every_ == 0) return;
    for (size_t i = 0; i < length; ++i) {
        if (untilNext_ == 0) untilNext_ = every_;
        if (--untilNext_ == 0) {
            data[i] ^= static_cast<uint8_t>(1u << (flipped_ % 8));
            ++flipped_;
        }
    }
}

}  // namespace benchlinks
