// The sample format a WAV file's header states: the "fmt " chunk found by
// walking the RIFF chunks. The package build never looks at it; tavctl reads
// it only to tell the operator whether the terminal will play the bytes sent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavctl {

struct WaveFormat {
    bool stated = false;    // a RIFF/WAVE file with a "fmt " chunk of 16 bytes or more
    uint16_t encoding = 0;  // format tag; that of the sub-format for WAVE_FORMAT_EXTENSIBLE
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t sampleBits = 0;
};

constexpr uint16_t kEncodingPcm = 1;

// The format stated in the first `length` bytes of a file.
WaveFormat parseWaveFormat(const uint8_t* bytes, size_t length);

// True for what the terminal plays: 8000 Hz, 8-bit (unsigned) PCM, mono.
bool isTerminalFormat(const WaveFormat& format);

// "PCM", "IEEE float", "A-law", "mu-law", or "format 0x0055".
std::string encodingName(uint16_t encoding);

// "8000 Hz, 8-bit unsigned, mono, PCM"; "not stated" without a format chunk.
std::string describeFormat(const WaveFormat& format);

}  // namespace tavctl
