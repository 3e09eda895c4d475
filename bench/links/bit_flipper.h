// Damages a byte stream as a noisy line does, but reproducibly: one bit of
// every Nth byte is inverted, a different bit each time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace benchlinks {

class BitFlipper {
public:
    // `every` 0 leaves the stream alone.
    explicit BitFlipper(size_t every) : every_(every) {}

    // Flips in place what falls on `data` of the stream that passes in order.
    void apply(uint8_t* data, size_t length);

    size_t flipped() const { return flipped_; }

private:
    size_t every_;
    size_t untilNext_ = 0;  // bytes to pass before the next flip, counted from 1
    size_t flipped_ = 0;
};

}  // namespace benchlinks
