// The resampler of both builds: libsoxr at its high quality (linear phase,
// pass band to about 91% of the output's Nyquist frequency, stop band from
// it on). Its output is trimmed or padded to resampledLength(), the length
// the rest of the conversion counts with.
#pragma once

#include <cstdint>
#include <vector>

#include "resampler.h"

struct soxr;

namespace audio {

class SoxrResampler : public Resampler {
public:
    SoxrResampler(uint32_t inputRate, uint32_t outputRate);
    ~SoxrResampler() override;
    SoxrResampler(const SoxrResampler&) = delete;
    SoxrResampler& operator=(const SoxrResampler&) = delete;

    void push(const float* input, size_t count, std::vector<float>& out) override;
    void finish(std::vector<float>& out) override;

private:
    // Runs libsoxr on `count` samples (null: the end) and keeps what is due.
    void process(const float* input, size_t count, std::vector<float>& out);

    soxr* soxr_ = nullptr;
    uint32_t inputRate_;
    uint32_t outputRate_;
    uint64_t inputCount_ = 0;
    uint64_t produced_ = 0;
    std::vector<float> scratch_;
};

}  // namespace audio
