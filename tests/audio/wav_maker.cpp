/*
 * Builds WAV files sample by sample for tests. A Signal is asked for each frame and channel,
 * encode turns the value into bytes, and header goes first with sizes worked out from the frame
 * count, so the file is written front to back without seeking. Both writers share these helpers
 * and differ in what they keep in memory: one a block at a time, the other a whole period that it
 * writes again and again.
 */
#include "wav_maker.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace wavmake {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Low byte first, as RIFF wants: 0x1234 in two bytes goes out as 34 12. Higher bytes are dropped,
// so a negative level cast to unsigned keeps its two's complement form.
void put(std::vector<uint8_t>& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Copies exactly four characters without a terminator, so a tag must have at least four.
void putTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

void encode(std::vector<uint8_t>& out, const Format& format, double value) {
    // fmin and fmax pass over a NaN, so one ends up as 1.0 here.
    value = std::fmax(-1.0, std::fmin(value, 1.0));
    // A float sample takes four bytes whatever the format's bits say, so bits must be 32 for the
    // header to agree.
    if (format.tag == 3) {
        const float sample = static_cast<float>(value);
        uint32_t raw;
        std::memcpy(&raw, &sample, sizeof raw);
        put(out, raw, 4);
        return;
    }
    const int bytes = format.bits / 8;
    if (format.tag != 1 || bytes == 0) {
        put(out, 0, bytes == 0 ? 1 : bytes);
        return;
    }
    const double scale = std::ldexp(1.0, format.bits - 1);
    // Rounds to the nearest level, then clamps, since +1.0 has no level of its own: at 16 bits 0.5
    // gives 16384 and 1.0 gives 32768, held to 32767.
    const int64_t level = static_cast<int64_t>(
        std::fmax(-scale, std::fmin(std::floor(value * scale + 0.5), scale - 1)));
    // 8-bit WAV samples are unsigned with silence at 128; wider ones are signed.
    put(out, static_cast<uint64_t>(bytes == 1 ? level + 128 : level), bytes);
}

std::vector<uint8_t> header(const Format& format, uint64_t dataBytes) {
    const uint16_t frameBytes = static_cast<uint16_t>(format.channels * format.bits / 8);
    std::vector<uint8_t> fmt;
    put(fmt, format.extensible ? 0xFFFE : format.tag, 2);
    put(fmt, format.channels, 2);
    put(fmt, format.rate, 4);
    put(fmt, static_cast<uint64_t>(format.rate) * frameBytes, 4);
    put(fmt, frameBytes, 2);
    put(fmt, format.bits, 2);
    if (format.extensible) {
        put(fmt, 22, 2);                            // extension size
        put(fmt, format.bits, 2);                   // valid bits
        put(fmt, format.channels == 2 ? 3 : 4, 4);  // channel mask
        put(fmt, format.tag, 2);                    // the sub-format GUID's first two bytes ...
        const uint8_t rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                  0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        fmt.insert(fmt.end(), rest, rest + 14);  // ... and the common rest
    }
    std::vector<uint8_t> out;
    putTag(out, "RIFF");
    // Counts everything after this field: 44100 plain 16-bit mono frames give 4 + 8 + 16 + 0 + 8 +
    // 88200 = 88236.
    put(out, 4 + 8 + fmt.size() + format.chunksBeforeData.size() + 8 + dataBytes, 4);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put(out, fmt.size(), 4);
    out.insert(out.end(), fmt.begin(), fmt.end());
    out.insert(out.end(), format.chunksBeforeData.begin(), format.chunksBeforeData.end());
    putTag(out, "data");
    put(out, dataBytes, 4);
    return out;
}

}  // namespace

Signal sine(double hz, double amplitude, uint32_t rate) {
    return [=](uint64_t frame, uint16_t) {
        return amplitude * std::sin(2.0 * kPi * hz * static_cast<double>(frame) / rate);
    };
}

Signal silence() {
    return [](uint64_t, uint16_t) { return 0.0; };
}

Signal square(double hz, uint32_t rate) {
    return [=](uint64_t frame, uint16_t) {
        // The fraction of the period passed: 1000 Hz at 8000 gives +1 for frames 0 to 3 and -1 for
        // 4 to 7.
        const double phase = std::fmod(static_cast<double>(frame) * hz / rate, 1.0);
        return phase < 0.5 ? 1.0 : -1.0;
    };
}

std::vector<uint8_t> chunk(const char* tag, uint32_t size) {
    std::vector<uint8_t> out;
    putTag(out, tag);
    put(out, size, 4);
    // The pad byte keeps the next chunk on an even offset but isn't counted in the size field:
    // size 3 makes 12 bytes in all.
    out.insert(out.end(), size + (size & 1), 'x');
    return out;
}

bool writeWav(const std::string& path, const Format& format, uint64_t frames,
              const Signal& signal) {
    const uint64_t frameBytes = static_cast<uint64_t>(format.channels) * format.bits / 8;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) return false;
    const std::vector<uint8_t> head = header(format, frames * frameBytes);
    if (std::fwrite(head.data(), 1, head.size(), file.get()) != head.size()) return false;
    std::vector<uint8_t> block;
    for (uint64_t frame = 0; frame < frames; ++frame) {
        for (uint16_t channel = 0; channel < format.channels; ++channel) {
            encode(block, format, signal(frame, channel));
        }
        // Checked after whole frames; the second condition flushes the last, partly filled block.
        if (block.size() >= 65536 || frame + 1 == frames) {
            if (std::fwrite(block.data(), 1, block.size(), file.get()) != block.size())
                return false;
            block.clear();
        }
    }
    // Closing flushes what stdio still buffers, so a full disk may show only here. release() keeps
    // the deleter from closing the file twice.
    return std::fclose(file.release()) == 0;
}

bool writeRepeatedWav(const std::string& path, const Format& format, uint64_t frames,
                      uint64_t repeats, const Signal& signal) {
    const uint64_t frameBytes = static_cast<uint64_t>(format.channels) * format.bits / 8;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) return false;
    const std::vector<uint8_t> head = header(format, frames * repeats * frameBytes);
    if (std::fwrite(head.data(), 1, head.size(), file.get()) != head.size()) return false;
    // Each repeat starts again at frame 0, so the signal joins smoothly only when `frames` spans
    // whole periods.
    std::vector<uint8_t> period;
    for (uint64_t frame = 0; frame < frames; ++frame) {
        for (uint16_t channel = 0; channel < format.channels; ++channel) {
            encode(period, format, signal(frame, channel));
        }
    }
    for (uint64_t i = 0; i < repeats; ++i) {
        if (std::fwrite(period.data(), 1, period.size(), file.get()) != period.size()) return false;
    }
    return std::fclose(file.release()) == 0;
}

}  // namespace wavmake
