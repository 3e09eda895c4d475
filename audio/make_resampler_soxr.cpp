// The host build resamples with libsoxr.
#include "resampler.h"
#include "soxr_resampler.h"

namespace audio {

std::unique_ptr<Resampler> makeResampler(uint32_t inputRate, uint32_t outputRate) {
    return std::make_unique<SoxrResampler>(inputRate, outputRate);
}

const char* resamplerName() { return "libsoxr"; }

}  // namespace audio
