/*
 * Lays out a fixed 44-byte PCM header followed by the raw samples, and works out playing time.
 * Both take the byte rate from one helper, so the header and the reported duration agree.
 */
#include "wav_writer.h"

#include <cstring>

#include "byte_order.h"

namespace wavfile {
namespace {

void putTag(std::vector<uint8_t>& out, size_t at, const char* tag) {
    std::memcpy(out.data() + at, tag, 4);
}

// Counts whole bytes per sample: 8000 Hz, mono, 8 bits gives 8000; 16 bits gives 16000.
uint32_t bytesPerSecond(const WavFormat& format) {
    return format.sampleRate * format.channels * (format.sampleBits / 8);
}

}  // namespace

std::vector<uint8_t> makeWav(const uint8_t* samples, size_t length, const WavFormat& format) {
    // RIFF chunks are word aligned: an odd data chunk is followed by a pad byte.
    const size_t padded = length + (length & 1);
    std::vector<uint8_t> out(44 + padded, 0);
    putTag(out, 0, "RIFF");
    // The RIFF size leaves out its own 8-byte header but includes the pad byte: 5 samples give 42
    // here, while the data size below stays 5.
    proto::putU32(&out[4], static_cast<uint32_t>(36 + padded));
    putTag(out, 8, "WAVE");
    putTag(out, 12, "fmt ");
    proto::putU32(&out[16], 16);
    proto::putU16(&out[20], 1);  // PCM
    proto::putU16(&out[22], format.channels);
    proto::putU32(&out[24], format.sampleRate);
    proto::putU32(&out[28], bytesPerSecond(format));
    proto::putU16(&out[32], static_cast<uint16_t>(format.channels * (format.sampleBits / 8)));
    proto::putU16(&out[34], format.sampleBits);
    putTag(out, 36, "data");
    proto::putU32(&out[40], static_cast<uint32_t>(length));
    // Without samples the pointer may be null, which memcpy must not be given.
    if (length > 0) std::memcpy(out.data() + 44, samples, length);
    return out;
}

double playSeconds(size_t length, const WavFormat& format) {
    return static_cast<double>(length) / bytesPerSecond(format);
}

}  // namespace wavfile
