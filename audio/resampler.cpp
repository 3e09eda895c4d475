/*
 * Gives the output length both resamplers end at, rounded to nearest.
 */
#include "resampler.h"

namespace audio {

uint64_t resampledLength(uint64_t inputFrames, uint32_t inputRate, uint32_t outputRate) {
    return (inputFrames * outputRate + inputRate / 2) / inputRate;
}

}  // namespace audio
