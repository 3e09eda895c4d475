#include "prompt_set.h"

#include <cmath>
#include <fstream>

#include "wav_writer.h"
#include "wave_package.h"

namespace bench {
namespace {

constexpr size_t kSamplesPerPrompt = 65535;
constexpr double kPi = 3.14159265358979323846;

// A tone whose pitch depends on the slot and the variant, under a slow swell,
// so that the files look like recordings rather than silence.
std::vector<uint8_t> toneSamples(int slot, uint32_t variant) {
    const wavfile::WavFormat format;
    // Slot 2 with variant 7 gives 220 + 80 + 21 = 321 Hz.
    const double pitch = 220.0 + 40.0 * slot + 3.0 * (variant % 50);
    std::vector<uint8_t> samples(kSamplesPerPrompt);
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / format.sampleRate;
        const double swell = 0.5 + 0.4 * std::sin(2 * kPi * 0.5 * t);
        // The swell runs from 0.1 to 0.9, so the tone swings at most 90 either side of 128, the
        // midpoint of unsigned 8-bit audio. Values stay within 38 to 218 and the cast cannot wrap.
        samples[i] = static_cast<uint8_t>(128 + 100 * swell * std::sin(2 * kPi * pitch * t));
    }
    return samples;
}

}  // namespace

std::vector<std::string> writePromptSet(const std::string& folder, uint32_t variant) {
    std::vector<std::string> paths;
    for (int slot = 0; slot < proto::wavepkg::kSlotCount; ++slot) {
        const std::vector<uint8_t> samples = toneSamples(slot, variant);
        const std::vector<uint8_t> wav =
            wavfile::makeWav(samples.data(), samples.size(), wavfile::WavFormat());
        const std::string path =
            folder + "/prompt" + std::to_string(slot + 1) + "-" + std::to_string(variant) + ".wav";
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(wav.data()),
                   static_cast<std::streamsize>(wav.size()));
        file.close();
        if (!file) return {};
        paths.push_back(path);
    }
    return paths;
}

}  // namespace bench
