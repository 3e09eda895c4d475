// The decoder both builds take WAV files of codecs with (FFmpeg through the
// byte source), on WAV files whose format fields are set to what damaged
// files hold: half the mutations set one field of the "fmt " chunk (a count
// or size a codec divides or allocates by) to a value at the edge, the rest
// are libFuzzer's own. Whatever the fields say, the file is refused or
// decoded, and the prompt made of what decodes has the length the rate
// change gives.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>

#include "ffmpeg_reader.h"
#include "recording_fuzz_run.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

// A field of the format chunk: where it starts in the chunk's body, and its width.
struct Field {
    size_t offset;
    size_t bytes;
};

const Field kFields[] = {
    {0, 2},   // format tag
    {2, 2},   // channels
    {4, 4},   // sample rate
    {8, 4},   // average bytes a second
    {12, 2},  // block alignment
    {14, 2},  // bits per sample
    {16, 2},  // size of the codec's fields
    {18, 2},  // ADPCM: samples per block; MP3: its id
    {20, 2},  // Microsoft ADPCM: coefficients; MP3: flags
    {24, 2},  // MP3: block size
    {26, 2},  // MP3: frames per block
};

const uint32_t kEdges[] = {0,    1,     2,      3,      4,       7,          8,
                           0xFF, 0x100, 0x7FFF, 0xFFFF, 0x10000, 0x7FFFFFFF, 0xFFFFFFFF};
// The codecs' tags, for the format tag field.
const uint32_t kTags[] = {0x0001, 0x0002, 0x0003, 0x0006, 0x0007, 0x0011, 0x0031, 0x0055, 0xFFFE};

uint32_t littleEndian(const uint8_t* at) {
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// Where the body of the "fmt " chunk starts; 0 when the bytes have none.
size_t formatBody(const uint8_t* data, size_t size) {
    if (size < 12 || (std::memcmp(data, "RIFF", 4) != 0 && std::memcmp(data, "RF64", 4) != 0)) {
        return 0;
    }
    for (uint64_t at = 12; at + 8 <= size;) {
        if (std::memcmp(data + at, "fmt ", 4) == 0) return static_cast<size_t>(at + 8);
        const uint32_t length = littleEndian(data + at + 4);
        at += 8 + uint64_t{length} + (length & 1);
    }
    return 0;
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
    std::minstd_rand random(seed);
    const size_t body = formatBody(data, size);
    const Field& field = kFields[random() % std::size(kFields)];
    if (body == 0 || random() % 2 == 0 || body + field.offset + field.bytes > size) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    uint32_t value = field.offset == 0 ? kTags[random() % std::size(kTags)]
                                       : kEdges[random() % std::size(kEdges)];
    if (random() % 4 == 0) value = static_cast<uint32_t>(random());
    for (size_t i = 0; i < field.bytes; ++i)
        data[body + field.offset + i] = (value >> (8 * i)) & 0xFF;
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzrun::convertWhatDecodes(decode::openWithFfmpeg(decode::memorySource(data, size)),
                                (size & 1) != 0);
    return 0;
}
