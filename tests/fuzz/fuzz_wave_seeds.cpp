// Writes the seed folder of the WAV reader's fuzz target: short recordings
// in each format the converter takes, and some it refuses.
#include <cmath>
#include <cstdio>
#include <string>

#include "seed_folder.h"
#include "wav_maker.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_wave_seeds ROOT\n");
        return 2;
    }
    const std::string target = "fuzz_wave_header";
    const fuzzsupport::SeedFolder folder(argv[1], target);
    struct Seed {
        const char* name;
        uint16_t tag, bits, channels;
        uint32_t rate;
        bool extensible;
    };
    const Seed seeds[] = {
        {"u8_8000_mono", 1, 8, 1, 8000, false},     {"s16_44100_stereo", 1, 16, 2, 44100, false},
        {"s24_48000_mono", 1, 24, 1, 48000, false}, {"s32_96000_stereo", 1, 32, 2, 96000, false},
        {"f32_22050_mono", 3, 32, 1, 22050, false}, {"ext_s24_48000", 1, 24, 2, 48000, true},
        {"ext_f32_16000", 3, 32, 1, 16000, true},   {"adpcm", 0x11, 4, 1, 8000, false},
    };
    for (const Seed& seed : seeds) {
        wavmake::Format format;
        format.tag = seed.tag;
        format.bits = seed.bits;
        format.channels = seed.channels;
        format.rate = seed.rate;
        format.extensible = seed.extensible;
        if (seed.tag == 1 && seed.bits == 16) format.chunksBeforeData = wavmake::chunk("LIST", 5);
        const std::string path = std::string(argv[1]) + "/" + target + "/" + seed.name;
        if (!wavmake::writeWav(path, format, seed.rate / 100, wavmake::sine(440, 0.5, seed.rate))) {
            std::fprintf(stderr, "fuzz_wave_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    // A word between silences, for the trim and the level: 4003 bytes of
    // samples make a file whose size asks the target for both.
    wavmake::Format u8;
    u8.bits = 8;
    u8.rate = 8000;
    const wavmake::Signal word = [](uint64_t frame, uint16_t channel) {
        return frame >= 2400 && frame < 3200 ? wavmake::sine(440, 0.5, 8000)(frame, channel) : 0.0;
    };
    if (!wavmake::writeWav(std::string(argv[1]) + "/" + target + "/word_in_silence", u8, 4003,
                           word)) {
        std::fprintf(stderr, "fuzz_wave_seeds: cannot write the word in silence\n");
        return 1;
    }
    return 0;
}
