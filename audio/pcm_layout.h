// How the sample frames of a recording are laid out: what the converter needs
// to turn its bytes into numbers. Where the layout comes from (a WAV header)
// is the caller's business.
#pragma once

#include <cstdint>

namespace audio {

enum class SampleKind { UnsignedInteger, SignedInteger, Float };

struct PcmLayout {
    SampleKind kind = SampleKind::UnsignedInteger;
    uint16_t containerBits = 8;  // bits a sample takes in the file: 8, 16, 24, 32 or 64
    uint16_t channels = 1;
    uint32_t sampleRate = 8000;

    uint32_t frameBytes() const { return static_cast<uint32_t>(containerBits / 8) * channels; }
};

// What the terminal plays.
constexpr uint32_t kPromptRate = 8000;
// The most samples a prompt holds: a slot's block length is 16 bits.
constexpr uint32_t kPromptMaxSamples = 65535;

}  // namespace audio
