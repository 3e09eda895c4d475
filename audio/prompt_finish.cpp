/*
 * Fades a signal's tail and turns samples into bytes, with 128 as silence. toUnsigned8 tests the
 * whole signal before it writes, so one value off the 8-bit grid brings dither to all.
 */
#include "prompt_finish.h"

#include <algorithm>
#include <cmath>

namespace audio {
namespace {

constexpr float kStepsPerUnit = 128.0f;  // 8-bit steps per unit of full scale

// A small, fast generator: dither needs spread, not secrecy.
class Xorshift32 {
public:
    // The shifts and xors would keep a zero state at zero forever, so a zero seed is replaced.
    explicit Xorshift32(uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}
    // Uniform in [0, 1).
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // 24 bits fit a float exactly, so the quotient cannot round up to 1.
        return static_cast<float>(state_ >> 8) / 16777216.0f;
    }

private:
    uint32_t state_;
};

bool onEightBitGrid(const std::vector<float>& signal) {
    return std::all_of(signal.begin(), signal.end(), [](float value) {
        const float steps = value * kStepsPerUnit;
        return steps == std::floor(steps);
    });
}

uint8_t quantize(float steps) {
    // Offset 128 plus a half for rounding: 0 steps give 128; 128 steps give 256, clamped to 255.
    const float level = std::floor(steps + 128.5f);
    return static_cast<uint8_t>(std::clamp(level, 0.0f, 255.0f));
}

}  // namespace

void fadeOut(std::vector<float>& signal, size_t count) {
    // A count of 4 gives gains 0.75, 0.5, 0.25 and 0.
    count = std::min(count, signal.size());
    const size_t start = signal.size() - count;
    for (size_t i = 0; i < count; ++i) {
        // The last sample reaches silence.
        signal[start + i] *= static_cast<float>(count - 1 - i) / static_cast<float>(count);
    }
}

std::vector<uint8_t> toUnsigned8(const std::vector<float>& signal, uint32_t seed) {
    std::vector<uint8_t> bytes;
    bytes.reserve(signal.size());
    if (onEightBitGrid(signal)) {
        for (float value : signal) bytes.push_back(quantize(value * kStepsPerUnit));
        return bytes;
    }
    Xorshift32 random(seed);
    for (float value : signal) {
        const float dither = random.next() - random.next();  // triangular in (-1, 1)
        bytes.push_back(quantize(value * kStepsPerUnit + dither));
    }
    return bytes;
}

}  // namespace audio
