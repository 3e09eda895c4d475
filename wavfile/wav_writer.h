// A playable RIFF/WAVE file around a slot's raw sample bytes, so that the
// prompts a terminal holds can be listened to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wavfile {

// The PCM format stated in the file's header; the terminal plays 8000 Hz,
// 8-bit unsigned, mono.
struct WavFormat {
    uint32_t sampleRate = 8000;
    uint16_t sampleBits = 8;
    uint16_t channels = 1;
};

std::vector<uint8_t> makeWav(const uint8_t* samples, size_t length, const WavFormat& format);

// Playing time of `length` sample bytes in `format`.
double playSeconds(size_t length, const WavFormat& format);

}  // namespace wavfile
