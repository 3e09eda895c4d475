#include "loudness_meter.h"

#include <ebur128.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

namespace audio {
namespace {

constexpr double kAbsoluteGate = -70.0;  // LUFS
constexpr unsigned long kBlockMs = 400;

using Meter = std::unique_ptr<ebur128_state, void (*)(ebur128_state*)>;

void destroy(ebur128_state* state) { ebur128_destroy(&state); }

void check(int status) {
    if (status != EBUR128_SUCCESS) throw std::runtime_error("the loudness meter failed");
}

// A meter that has taken all of `signal`.
Meter metered(const std::vector<float>& signal, uint32_t rate) {
    Meter meter(ebur128_init(1, rate, EBUR128_MODE_I), &destroy);
    if (!meter) throw std::runtime_error("the loudness meter cannot start");
    check(ebur128_add_frames_float(meter.get(), signal.data(), signal.size()));
    return meter;
}

// A signal shorter than a block gives libebur128 no block to gate. Its
// reading over a block's length (`window` frames) holds silence before the
// signal's start; scaled to the signal's own length, that is the signal's
// loudness as one block, gated as a block would be.
double shortLoudness(ebur128_state* meter, size_t length, unsigned long window) {
    double loudness = 0.0;
    check(ebur128_loudness_window(meter, kBlockMs, &loudness));
    loudness += 10.0 * std::log10(static_cast<double>(window) / static_cast<double>(length));
    return loudness >= kAbsoluteGate ? loudness : -std::numeric_limits<double>::infinity();
}

}  // namespace

double integratedLoudness(const std::vector<float>& signal, uint32_t rate) {
    if (signal.empty()) return -std::numeric_limits<double>::infinity();
    const Meter meter = metered(signal, rate);
    const unsigned long window = rate * kBlockMs / 1000;  // frames, as libebur128 counts them
    if (signal.size() < window) return shortLoudness(meter.get(), signal.size(), window);
    double loudness = 0.0;
    check(ebur128_loudness_global(meter.get(), &loudness));
    return loudness;
}

}  // namespace audio
