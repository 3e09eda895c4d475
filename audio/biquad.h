// A second-order IIR section in direct form I, run in double precision,
// whose rounding stays far below anything an 8-bit prompt can hold.
#pragma once

#include <vector>

namespace audio {

struct BiquadCoefficients {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0;
    double a1 = 0.0, a2 = 0.0;  // a0 normalised to 1
};

// A high-pass of quality `q` with its corner at `hertz`, for `rate`
// (the bilinear transform of the analogue section, prewarped).
BiquadCoefficients highPass(double hertz, double q, double rate);

class Biquad {
public:
    explicit Biquad(const BiquadCoefficients& c) : c_(c) {}
    double step(double x) {
        const double y = c_.b0 * x + c_.b1 * x1_ + c_.b2 * x2_ - c_.a1 * y1_ - c_.a2 * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }
    void run(std::vector<double>& signal) {
        for (double& value : signal) value = step(value);
    }

private:
    BiquadCoefficients c_;
    double x1_ = 0.0, x2_ = 0.0, y1_ = 0.0, y2_ = 0.0;
};

}  // namespace audio
