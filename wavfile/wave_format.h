// The sample format a WAV file's header states: the "fmt " chunk found by
// walking the RIFF chunks, the bytes pulled through a reader so that a file
// is never read whole for its header. The package build never looks at it;
// tavctl reads it to tell the operator whether the terminal will play the
// bytes sent, and to find the samples it converts, and the Windows decoder of
// the codecs inside WAV and RF64 files to find what it decodes. Written WAV
// files come from wav_writer.h beside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>

namespace wavfile {

struct WaveFormat {
    bool stated = false;    // a RIFF/WAVE file with a "fmt " chunk of 16 bytes or more
    uint16_t encoding = 0;  // format tag; that of the sub-format for WAVE_FORMAT_EXTENSIBLE
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint32_t byteRate = 0;  // bytes a second, as the chunk states it
    uint16_t sampleBits = 0;
    uint16_t blockAlign = 0;  // bytes a frame takes: all channels' samples
    bool extensible = false;  // stated as WAVE_FORMAT_EXTENSIBLE
};

constexpr uint16_t kEncodingPcm = 1;
constexpr uint16_t kEncodingFloat = 3;

// Where a file's samples are: its "fmt " chunk and its "data" chunk.
struct WaveLayout {
    WaveFormat format;
    bool dataFound = false;
    uint64_t dataOffset = 0;  // the first sample byte
    uint32_t dataSize = 0;    // as the chunk states it
};

// Reads up to `count` bytes at `offset` of a file into `into`; returns how
// many it read.
using ReadAt = std::function<size_t(uint64_t offset, uint8_t* into, size_t count)>;

// Reads from `file`, which must outlive the reader.
ReadAt readerOf(std::istream& file);

// Reads from the `length` bytes at `bytes` (a file read whole, a fuzz
// input), which must outlive the reader.
ReadAt readerOfBytes(const uint8_t* bytes, size_t length);

// Walks the RIFF chunks through `read`, skipping the bodies of chunks it
// does not need, until it has found both the format and the data. An RF64
// file has no layout here: its sizes are in readWaveChunks.
WaveLayout readWaveLayout(const ReadAt& read);

// The largest "fmt " chunk kept whole: a codec's own fields, after the
// common ones, take a few dozen bytes.
constexpr uint32_t kLargestFormatChunk = 1024;

// What a decoder of the codecs inside WAV files needs beyond the layout: the
// whole "fmt " chunk, whose codec fields follow the common ones, and the
// data's size past 4 GB, which an RF64 file states in its "ds64" chunk.
struct WaveChunks {
    WaveLayout layout;
    bool rf64 = false;  // "RF64" where a WAV file has "RIFF"
    // The body of "fmt "; empty when it is larger than kLargestFormatChunk.
    std::vector<uint8_t> formatChunk;
    uint64_t dataSize = 0;  // the data chunk's, from "ds64" where it defers to it
};

// The same walk as readWaveLayout's, over RIFF and RF64 files.
WaveChunks readWaveChunks(const ReadAt& read);

// The format stated in the first `length` bytes of a file.
WaveFormat parseWaveFormat(const uint8_t* bytes, size_t length);

// True for what the terminal plays: 8000 Hz, 8-bit (unsigned) PCM, mono.
bool isTerminalFormat(const WaveFormat& format);

// "PCM", "IEEE float", "A-law", "mu-law", or "format 0x0055".
std::string encodingName(uint16_t encoding);

// "8000 Hz, 8-bit unsigned, mono, PCM"; "not stated" without a format chunk.
std::string describeFormat(const WaveFormat& format);

}  // namespace wavfile
