// Writes package_build_fuzz's generated seeds: slot files that are WAV files
// as termsim and tavctl write them, in several formats, with missing, short and
// unreadable slots among them. Usage: package_build_seeds ROOT
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "seed_folder.h"
#include "slot_files_input.h"
#include "wav_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes wav(size_t samples, const wavfile::WavFormat& format) {
    Bytes data(samples);
    for (size_t i = 0; i < samples; ++i) data[i] = static_cast<uint8_t>(0x80 + (i * 29) % 90);
    return wavfile::makeWav(data.data(), data.size(), format);
}

// One slot's part of an input: its flags and, for a readable file, a WAV.
struct Slot {
    uint8_t flags;
    size_t samples;
};

struct Seed {
    const char* name;
    wavfile::WavFormat format;
    std::vector<Slot> slots;
};

const Seed kSeeds[] = {
    {"six_wavs_8bit_mono",
     {8000, 8, 1},
     {{0, 100}, {0, 140}, {0, 180}, {0, 220}, {0, 260}, {0, 300}}},
    {"odd_wavs_16bit_stereo",
     {22050, 16, 2},
     {{0, 101}, {0, 7}, {0, 333}, {0, 0}, {0, 64}, {0, 1}}},
    {"missing_and_short_reads",
     {8000, 8, 1},
     {{fuzzsupport::kFileMissing, 0},
      {0, 120},
      {fuzzsupport::kFileShortRead, 90},
      {0, 60},
      {fuzzsupport::kFileMissing, 0},
      {0, 30}}},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: package_build_seeds ROOT\n");
        return 2;
    }
    try {
        fuzzsupport::SeedFolder folder(argv[1], "package_build_fuzz");
        for (const Seed& seed : kSeeds) {
            Bytes input;
            for (const Slot& slot : seed.slots) {
                const bool readable = (slot.flags & fuzzsupport::kFileMissing) == 0;
                fuzzsupport::appendSlotFile(input, slot.flags, 0,
                                            readable ? wav(slot.samples, seed.format) : Bytes());
            }
            folder.add(seed.name, input);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "package_build_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
