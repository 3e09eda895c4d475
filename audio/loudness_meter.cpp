#include "loudness_meter.h"

#include <cmath>
#include <limits>

#include "biquad.h"
#include "dsp_constants.h"

namespace audio {
namespace {

constexpr double kAbsoluteGate = -70.0;  // LUFS
constexpr double kRelativeGate = -10.0;  // LU below the absolutely gated loudness
constexpr double kLoudnessOffset = -0.691;

// The K-weighting's two stages for any rate, from the analogue design behind
// the 48 kHz coefficients of BS.1770: a high shelf of +4 dB near 1.7 kHz
// (the head's effect) and a high-pass near 38 Hz. The high-pass keeps the
// unnormalised numerator 1, -2, 1 of the 48 kHz table, as libebur128 does.
BiquadCoefficients headShelf(double rate) {
    const double k = std::tan(kPi * 1681.974450955533 / rate);
    const double q = 0.7071752369554196;
    const double vh = std::pow(10.0, 3.999843853973347 / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    BiquadCoefficients c;
    c.b0 = (vh + vb * k / q + k * k) / a0;
    c.b1 = 2.0 * (k * k - vh) / a0;
    c.b2 = (vh - vb * k / q + k * k) / a0;
    c.a1 = 2.0 * (k * k - 1.0) / a0;
    c.a2 = (1.0 - k / q + k * k) / a0;
    return c;
}

BiquadCoefficients lowCut(double rate) {
    const double k = std::tan(kPi * 38.13547087602444 / rate);
    const double q = 0.5003270373238773;
    const double a0 = 1.0 + k / q + k * k;
    BiquadCoefficients c;
    c.b0 = 1.0;
    c.b1 = -2.0;
    c.b2 = 1.0;
    c.a1 = 2.0 * (k * k - 1.0) / a0;
    c.a2 = (1.0 - k / q + k * k) / a0;
    return c;
}

std::vector<double> kWeighted(const std::vector<float>& signal, uint32_t rate) {
    std::vector<double> weighted(signal.begin(), signal.end());
    Biquad(headShelf(rate)).run(weighted);
    Biquad(lowCut(rate)).run(weighted);
    return weighted;
}

double loudnessOf(double meanSquare) { return kLoudnessOffset + 10.0 * std::log10(meanSquare); }

// The mean square of each 400 ms block, one starting every 100 ms; a block
// the signal does not fill is not measured.
std::vector<double> blockPowers(const std::vector<double>& weighted, uint32_t rate) {
    const size_t step = rate / 10;
    const size_t block = 4 * step;
    std::vector<double> powers;
    if (weighted.size() < block) {
        double sum = 0.0;
        for (double value : weighted) sum += value * value;
        if (!weighted.empty()) powers.push_back(sum / static_cast<double>(weighted.size()));
        return powers;
    }
    std::vector<double> stepSums;
    for (size_t from = 0; from + step <= weighted.size(); from += step) {
        double sum = 0.0;
        for (size_t i = from; i < from + step; ++i) sum += weighted[i] * weighted[i];
        stepSums.push_back(sum);
    }
    for (size_t first = 0; first + 4 <= stepSums.size(); ++first) {
        const double sum =
            stepSums[first] + stepSums[first + 1] + stepSums[first + 2] + stepSums[first + 3];
        powers.push_back(sum / static_cast<double>(block));
    }
    return powers;
}

// The mean of the powers at or above `gate` LUFS, and how many there were.
double gatedMean(const std::vector<double>& powers, double gate, size_t& count) {
    double sum = 0.0;
    count = 0;
    for (double power : powers) {
        if (power > 0.0 && loudnessOf(power) >= gate) {
            sum += power;
            ++count;
        }
    }
    return count == 0 ? 0.0 : sum / static_cast<double>(count);
}

}  // namespace

double integratedLoudness(const std::vector<float>& signal, uint32_t rate) {
    const std::vector<double> powers = blockPowers(kWeighted(signal, rate), rate);
    size_t count = 0;
    const double absolute = gatedMean(powers, kAbsoluteGate, count);
    if (count == 0) return -std::numeric_limits<double>::infinity();
    const double relative = gatedMean(powers, loudnessOf(absolute) + kRelativeGate, count);
    return loudnessOf(relative);
}

}  // namespace audio
