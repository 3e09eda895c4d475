/*
 * Supplies the libsoxr resampler and computes output lengths.
 */
#include "resampler.h"

#include "soxr_resampler.h"

namespace audio {

std::unique_ptr<Resampler> makeResampler(uint32_t inputRate, uint32_t outputRate) {
    return std::make_unique<SoxrResampler>(inputRate, outputRate);
}

uint64_t resampledLength(uint64_t inputFrames, uint32_t inputRate, uint32_t outputRate) {
    // Rounds to nearest: 3 frames at 44100 Hz make 1 at 8000, not 0.
    return (inputFrames * outputRate + inputRate / 2) / inputRate;
}

}  // namespace audio
