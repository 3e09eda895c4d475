// WAV recordings made by the tests: any format the converter meets, written
// block by block so that a long one never sits in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace wavmake {

struct Format {
    uint16_t tag = 1;  // 1 PCM, 3 float, anything else written as stated
    uint16_t bits = 16;
    uint16_t channels = 1;
    uint32_t rate = 44100;
    bool extensible = false;                // WAVE_FORMAT_EXTENSIBLE around `tag`
    std::vector<uint8_t> chunksBeforeData;  // whole chunks between "fmt " and "data"
};

// The value of a channel at a frame, full scale [-1, 1].
using Signal = std::function<double(uint64_t frame, uint16_t channel)>;

Signal sine(double hz, double amplitude, uint32_t rate);
Signal silence();
// Full-scale square wave: +1 for the first half of each period, -1 after.
Signal square(double hz, uint32_t rate);

// Writes `frames` frames of `signal` in `format` to `path`; false on failure.
bool writeWav(const std::string& path, const Format& format, uint64_t frames, const Signal& signal);

// Writes `repeats` times the first `frames` frames of `signal`: a long
// recording of a signal with that period, made at the speed of the disk.
bool writeRepeatedWav(const std::string& path, const Format& format, uint64_t frames,
                      uint64_t repeats, const Signal& signal);

// A chunk with `tag` and `size` bytes of body (padded when odd).
std::vector<uint8_t> chunk(const char* tag, uint32_t size);

}  // namespace wavmake
