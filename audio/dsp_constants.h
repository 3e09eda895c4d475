// Numbers the signal code shares.
#pragma once

#include <cmath>

namespace audio {

constexpr double kPi = 3.14159265358979323846;

// Decibels of an amplitude ratio, and back; silence is -infinity.
inline double amplitudeDb(double ratio) { return 20.0 * std::log10(ratio); }
inline double amplitudeOf(double db) { return std::pow(10.0, db / 20.0); }

}  // namespace audio
