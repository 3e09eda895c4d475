#include "frame_decoder.h"

#include <cmath>
#include <cstring>

namespace audio {
namespace {

// Beyond this a float sample is taken as this: far past any real recording,
// yet short of what the filters could overflow.
constexpr float kFloatLimit = 1000.0f;

// Float samples may exceed full scale, and --normalize can bring them back;
// a NaN or infinity is garbage, not a level.
float floatLevel(double value) {
    if (!std::isfinite(value)) return 0.0f;
    return static_cast<float>(std::fmax(-kFloatLimit, std::fmin(value, kFloatLimit)));
}

float decodeOne(const PcmLayout& layout, const uint8_t* at) {
    switch (layout.containerBits) {
        case 8:
            // 8-bit WAV samples are unsigned around 128.
            return (static_cast<float>(at[0]) - 128.0f) / 128.0f;
        case 16: {
            const int16_t v = static_cast<int16_t>(at[0] | (at[1] << 8));
            return static_cast<float>(v) / 32768.0f;
        }
        case 24: {
            // Sign-extend by placing the three bytes at the top of 32 bits.
            const uint32_t raw = (static_cast<uint32_t>(at[0]) << 8) |
                                 (static_cast<uint32_t>(at[1]) << 16) |
                                 (static_cast<uint32_t>(at[2]) << 24);
            return static_cast<float>(static_cast<int32_t>(raw) / 256) / 8388608.0f;
        }
        case 64: {
            // Only float comes in 64 bits; the bytes are little-endian.
            uint64_t raw = 0;
            for (int i = 7; i >= 0; --i) raw = (raw << 8) | at[i];
            double value;
            std::memcpy(&value, &raw, sizeof value);
            return floatLevel(value);
        }
        default: {
            const uint32_t raw =
                static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
                (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
            if (layout.kind == SampleKind::Float) {
                float value;
                std::memcpy(&value, &raw, sizeof value);
                return floatLevel(value);
            }
            return static_cast<float>(static_cast<double>(static_cast<int32_t>(raw)) /
                                      2147483648.0);
        }
    }
}

}  // namespace

void decodeFrames(const PcmLayout& layout, const uint8_t* bytes, size_t frames,
                  std::vector<float>& out) {
    const size_t sampleBytes = layout.containerBits / 8;
    const float share = 1.0f / static_cast<float>(layout.channels);
    out.reserve(out.size() + frames);
    for (size_t frame = 0; frame < frames; ++frame) {
        float sum = 0.0f;
        for (uint16_t channel = 0; channel < layout.channels; ++channel) {
            sum += decodeOne(layout, bytes + (frame * layout.channels + channel) * sampleBytes);
        }
        out.push_back(sum * share);
    }
}

}  // namespace audio
