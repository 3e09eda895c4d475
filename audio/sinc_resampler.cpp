#include "sinc_resampler.h"

#include <algorithm>
#include <cmath>

namespace audio {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The filter's half length in output periods, its cut-off as a fraction of
// the output rate (0.46875: -6 dB at 3750 Hz for 8000 Hz), and the Kaiser
// window's shape for about 90 dB in the stop band. 96 periods put the
// transition band between about 3510 and 3990 Hz.
constexpr int kHalfPeriods = 48;
constexpr double kCutoff = 0.46875;
constexpr double kKaiserBeta = 8.96;
// Kernel entries per output period; linear interpolation between them errs
// by less than 1e-5 of the peak.
constexpr int kStepsPerPeriod = 512;
// History dropped in pieces of at least this many samples.
constexpr size_t kDropAtLeast = 4096;

// The modified Bessel function of the first kind, order 0, by its series.
double besselI0(double x) {
    double sum = 1.0;
    double term = 1.0;
    const double quarterSquare = x * x / 4.0;
    for (int k = 1; k < 64 && term > sum * 1e-17; ++k) {
        term *= quarterSquare / (static_cast<double>(k) * k);
        sum += term;
    }
    return sum;
}

std::vector<float> halfKernel() {
    const int entries = kHalfPeriods * kStepsPerPeriod + 2;
    std::vector<float> kernel(static_cast<size_t>(entries));
    const double windowScale = besselI0(kKaiserBeta);
    for (int i = 0; i < entries; ++i) {
        const double periods = static_cast<double>(i) / kStepsPerPeriod;
        const double ratio = std::fmin(periods / kHalfPeriods, 1.0);
        const double window = besselI0(kKaiserBeta * std::sqrt(1.0 - ratio * ratio)) / windowScale;
        const double x = 2.0 * kCutoff * periods * kPi;
        const double sinc = i == 0 ? 1.0 : std::sin(x) / x;
        kernel[static_cast<size_t>(i)] = static_cast<float>(sinc * window);
    }
    return kernel;
}

}  // namespace

SincResampler::SincResampler(uint32_t inputRate, uint32_t outputRate)
    : inputRate_(inputRate),
      outputRate_(outputRate),
      reach_(static_cast<double>(kHalfPeriods) * inputRate / outputRate),
      gain_(2.0 * kCutoff * outputRate / inputRate),
      kernel_(halfKernel()) {}

double SincResampler::centreOf(uint64_t index) const {
    return static_cast<double>(index * inputRate_) / outputRate_;
}

float SincResampler::outputAt(uint64_t index) const {
    const double centre = centreOf(index);
    const int64_t first = static_cast<int64_t>(std::ceil(centre - reach_));
    const int64_t last = static_cast<int64_t>(std::floor(centre + reach_));
    const int64_t available = static_cast<int64_t>(historyStart_ + history_.size());
    const double stepsPerInput = static_cast<double>(kStepsPerPeriod) * outputRate_ / inputRate_;
    double sum = 0.0;
    for (int64_t k = std::max<int64_t>(first, static_cast<int64_t>(historyStart_));
         k <= last && k < available; ++k) {
        const double position = std::fabs(centre - static_cast<double>(k)) * stepsPerInput;
        const size_t at = static_cast<size_t>(position);
        if (at + 1 >= kernel_.size()) continue;
        const double fraction = position - static_cast<double>(at);
        const double weight = kernel_[at] + fraction * (kernel_[at + 1] - kernel_[at]);
        sum += weight * history_[static_cast<size_t>(k - static_cast<int64_t>(historyStart_))];
    }
    return static_cast<float>(sum * gain_);
}

void SincResampler::produceReady(std::vector<float>& out) {
    while (static_cast<uint64_t>(std::floor(centreOf(produced_) + reach_)) < inputCount_) {
        out.push_back(outputAt(produced_));
        ++produced_;
    }
}

void SincResampler::dropUnneeded() {
    const double oldest = std::floor(centreOf(produced_) - reach_) - 1.0;
    if (oldest <= static_cast<double>(historyStart_)) return;
    const size_t drop = std::min(history_.size(), static_cast<size_t>(oldest - historyStart_));
    if (drop < kDropAtLeast) return;
    history_.erase(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(drop));
    historyStart_ += drop;
}

void SincResampler::push(const float* input, size_t count, std::vector<float>& out) {
    history_.insert(history_.end(), input, input + count);
    inputCount_ += count;
    produceReady(out);
    dropUnneeded();
}

void SincResampler::finish(std::vector<float>& out) {
    const uint64_t total = resampledLength(inputCount_, inputRate_, outputRate_);
    while (produced_ < total) {
        out.push_back(outputAt(produced_));
        ++produced_;
    }
}

}  // namespace audio
