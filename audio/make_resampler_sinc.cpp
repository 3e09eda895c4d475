// The Windows build has no libsoxr: it resamples with its own windowed sinc.
#include "resampler.h"
#include "sinc_resampler.h"

namespace audio {

std::unique_ptr<Resampler> makeResampler(uint32_t inputRate, uint32_t outputRate) {
    return std::make_unique<SincResampler>(inputRate, outputRate);
}

const char* resamplerName() { return "windowed sinc"; }

}  // namespace audio
