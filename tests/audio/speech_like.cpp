/*
 * Computes test signals from formulas and a fixed seed, so equal arguments give equal samples on
 * every call. The generators return separate vectors, which mix() sums into one recording. Nothing
 * clips here, so sums can pass full scale.
 */
#include "speech_like.h"

#include <algorithm>
#include <cmath>

namespace speechlike {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kVoiceHz = 140.0;
constexpr int kHarmonics = 14;  // up to 1960 Hz
constexpr double kRiseSeconds = 0.02;
constexpr double kDecaySeconds = 0.35;
constexpr double kSyllableSeconds = 0.25;

double amplitudeOf(double db) { return std::pow(10.0, db / 20.0); }

// The RMS of the harmonics as they are summed below: each 1/k.
double harmonicsRms() {
    // A sine of amplitude 1/k has power 0.5/k², and powers of different harmonics add: about 0.89
    // RMS for 14.
    double power = 0.0;
    for (int k = 1; k <= kHarmonics; ++k) power += 0.5 / (k * k);
    return std::sqrt(power);
}

double envelope(double t, double seconds) {
    // The decay restarts from full level: halfway through it, 25 dB down, the factor is about
    // 0.056.
    const double decayFrom = seconds - kDecaySeconds;
    if (t < kRiseSeconds) return t / kRiseSeconds;
    if (t >= decayFrom) return amplitudeOf(-kDecayDb * (t - decayFrom) / kDecaySeconds);
    // Two syllables' swell, 6 dB deep.
    return 1.0 - 0.5 * std::pow(std::sin(kPi * t / kSyllableSeconds), 2);
}

}  // namespace

std::vector<float> word(double seconds, double levelDb, uint32_t rate) {
    std::vector<float> signal(static_cast<size_t>(seconds * rate));
    // The envelope peaks at 1, so dividing by the harmonics' RMS puts the loudest part at levelDb.
    const double scale = amplitudeOf(levelDb) / harmonicsRms();
    for (size_t n = 0; n < signal.size(); ++n) {
        const double t = static_cast<double>(n) / rate;
        double voice = 0.0;
        for (int k = 1; k <= kHarmonics; ++k) voice += std::sin(2 * kPi * k * kVoiceHz * t) / k;
        signal[n] = static_cast<float>(scale * envelope(t, seconds) * voice);
    }
    return signal;
}

std::vector<float> hiss(double seconds, double levelDb, uint32_t rate) {
    std::vector<float> signal(static_cast<size_t>(seconds * rate));
    // Uniform in [-a, a] has an RMS of a / sqrt(3).
    const double peak = amplitudeOf(levelDb) * std::sqrt(3.0);
    uint32_t state = 12345;
    for (float& value : signal) {
        // Unsigned overflow wraps modulo 2^32, which the generator relies on; the next line maps
        // the state to [-1, 1).
        state = state * 1664525u + 1013904223u;
        value = static_cast<float>(peak * (static_cast<double>(state) / 2147483648.0 - 1.0));
    }
    return signal;
}

std::vector<float> silence(double seconds, uint32_t rate) {
    return std::vector<float>(static_cast<size_t>(seconds * rate), 0.0f);
}

void mix(std::vector<float>& signal, const std::vector<float>& part, size_t at) {
    // Growing first makes `at` equal to the size an append, and zero-fills any gap. `part` must
    // not be `signal` itself, since this resizes it.
    signal.resize(std::max(signal.size(), at + part.size()), 0.0f);
    for (size_t n = 0; n < part.size(); ++n) signal[at + n] += part[n];
}

void click(std::vector<float>& signal, size_t at) { mix(signal, {0.9f, -0.9f, 0.9f}, at); }

}  // namespace speechlike
