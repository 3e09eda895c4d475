// A windowed-sinc resampler for lowering the rate: each output sample is the
// input convolved with a Kaiser-windowed sinc low-pass centred on the
// output's instant. Pass band to 0.875 of the output's Nyquist frequency,
// stop band from the Nyquist frequency on, about 90 dB down. Portable, so
// that every build has one; the host build compares it with libsoxr.
#pragma once

#include <cstdint>
#include <vector>

#include "resampler.h"

namespace audio {

class SincResampler : public Resampler {
public:
    SincResampler(uint32_t inputRate, uint32_t outputRate);

    void push(const float* input, size_t count, std::vector<float>& out) override;
    void finish(std::vector<float>& out) override;

private:
    // The input instant of output `index`, in input samples.
    double centreOf(uint64_t index) const;
    // Output `index` from the history; samples outside it count as silence.
    float outputAt(uint64_t index) const;
    void produceReady(std::vector<float>& out);
    void dropUnneeded();

    uint32_t inputRate_;
    uint32_t outputRate_;
    double reach_;                // half the filter's length, in input samples
    double gain_;                 // the filter's scale for this ratio
    std::vector<float> kernel_;   // one half of the filter, by output periods
    std::vector<float> history_;  // input from `historyStart_` on
    uint64_t historyStart_ = 0;
    uint64_t inputCount_ = 0;
    uint64_t produced_ = 0;
};

}  // namespace audio
