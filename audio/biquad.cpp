/*
 * Designs a high-pass section whose numerator sums to zero, so DC is removed; the corner must stay
 * below half the rate.
 */
#include "biquad.h"

#include <cmath>

#include "dsp_constants.h"

namespace audio {

BiquadCoefficients highPass(double hertz, double q, double rate) {
    const double k = std::tan(kPi * hertz / rate);
    const double norm = 1.0 / (1.0 + k / q + k * k);
    BiquadCoefficients c;
    c.b0 = norm;
    c.b1 = -2.0 * norm;
    c.b2 = norm;
    c.a1 = 2.0 * (k * k - 1.0) * norm;
    c.a2 = (1.0 - k / q + k * k) * norm;
    return c;
}

}  // namespace audio
