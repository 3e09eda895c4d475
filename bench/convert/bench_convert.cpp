// bench_convert make DIR: writes the recordings of the quality bench into DIR
//   (44.1 kHz 16-bit mono, amplitude 0.5): tone-F.wav for a 1 kHz tone and
//   tones above 4 kHz, and sweep.wav, 100 Hz to 20 kHz in 8 s.
// bench_convert decimate DIR: makes DIR/decimator-*.wav from them the wrong
//   way, by taking the nearest sample, to show what the figures catch.
// bench_convert measure NAME DIR: measures the prompts DIR/NAME-*.wav made
//   from them (8000 Hz, 8-bit unsigned) and prints one line of figures.
// bench_convert time ROUNDS TABLE: times the commands of TABLE against one
//   another (timing_table.h).
//
// Figures, in dB: the 1 kHz tone's level against the recording's; for each
// tone above 4 kHz, the component it folds to (its alias) against the
// recording's level; for the sweep, in frames of 128 ms, its lowest level
// while it is below 3.4 kHz, and the loudest of its aliases while it is
// above 4.5 kHz. A sweep sampled at 8000 Hz without filtering is its own
// alias, so the alias in a frame is the prompt's projection on the sampled
// sweep. The 8-bit dither sets the floor of what can be seen: about -80 dB
// for the tones, about -60 dB for a sweep frame.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "timing_table.h"
#include "wav_maker.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kRate = 44100;
constexpr double kAmplitude = 0.5;
const int kTones[] = {1000, 4500, 6000, 10000, 15000, 20000};
constexpr double kSweepFrom = 100;
constexpr double kSweepTo = 20000;
constexpr double kSweepSeconds = 8;
constexpr size_t kFrame = 1024;  // samples at 8000 Hz a sweep frame, 128 ms

double sweepHertz(double seconds) {
    return kSweepFrom * std::pow(kSweepTo / kSweepFrom, seconds / kSweepSeconds);
}

double sweepPhase(double seconds) {
    const double growth = std::log(kSweepTo / kSweepFrom);
    return 2 * kPi * kSweepFrom * kSweepSeconds / growth *
           (std::exp(growth * seconds / kSweepSeconds) - 1);
}

int make(const std::string& dir) {
    wavmake::Format format;
    format.rate = kRate;
    for (int hertz : kTones) {
        const std::string path = dir + "/tone-" + std::to_string(hertz) + ".wav";
        if (!wavmake::writeWav(path, format, 2 * kRate, wavmake::sine(hertz, kAmplitude, kRate))) {
            std::fprintf(stderr, "bench_convert: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    const auto sweep = [](uint64_t frame, uint16_t) {
        return kAmplitude * std::sin(sweepPhase(static_cast<double>(frame) / kRate));
    };
    if (!wavmake::writeWav(dir + "/sweep.wav", format, static_cast<uint64_t>(kSweepSeconds * kRate),
                           sweep)) {
        std::fprintf(stderr, "bench_convert: cannot write the sweep\n");
        return 1;
    }
    return 0;
}

std::vector<double> recording(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    std::vector<double> samples;
    for (size_t i = 44; i + 1 < bytes.size(); i += 2) {
        samples.push_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8) / 32768.0);
    }
    return samples;
}

bool decimateOne(const std::string& from, const std::string& to) {
    const std::vector<double> samples = recording(from);
    const uint64_t count = static_cast<uint64_t>(samples.size()) * 8000 / kRate;
    wavmake::Format format;
    format.bits = 8;
    format.rate = 8000;
    return wavmake::writeWav(to, format, count, [&](uint64_t frame, uint16_t) {
        return samples[std::min<size_t>(samples.size() - 1, (frame * kRate + 4000) / 8000)];
    });
}

int decimate(const std::string& dir) {
    std::vector<std::string> names = {"sweep.wav"};
    for (int hertz : kTones) names.push_back("tone-" + std::to_string(hertz) + ".wav");
    for (const std::string& name : names) {
        if (!decimateOne(dir + "/" + name, dir + "/decimator-" + name)) return 1;
    }
    return 0;
}

// The samples of an 8000 Hz 8-bit unsigned prompt, full scale 1; empty when
// the file is not one.
std::vector<double> prompt(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    std::vector<double> samples;
    if (bytes.size() < 44 || bytes[24] != 0x40 || bytes[25] != 0x1F || bytes[34] != 8) {
        return samples;
    }
    for (size_t i = 44; i < bytes.size(); ++i) samples.push_back((bytes[i] - 128.0) / 128.0);
    return samples;
}

// The amplitude of the `hertz` component of `count` samples from `from`,
// through a Hann window.
double amplitudeAt(const std::vector<double>& samples, size_t from, size_t count, double hertz) {
    double re = 0;
    double im = 0;
    double windowSum = 0;
    for (size_t n = 0; n < count && from + n < samples.size(); ++n) {
        const double window = 0.5 - 0.5 * std::cos(2 * kPi * n / count);
        const double angle = 2 * kPi * hertz * (from + n) / 8000;
        re += window * samples[from + n] * std::cos(angle);
        im += window * samples[from + n] * std::sin(angle);
        windowSum += window;
    }
    return 2 * std::hypot(re, im) / windowSum;
}

// The level of the sweep itself, as sampled at 8000 Hz, in the frame at
// `from`, through a Hann window.
double sweepIn(const std::vector<double>& samples, size_t from) {
    double re = 0;
    double im = 0;
    double windowSum = 0;
    for (size_t n = 0; n < kFrame && from + n < samples.size(); ++n) {
        const double window = 0.5 - 0.5 * std::cos(2 * kPi * n / kFrame);
        const double phase = sweepPhase((from + n) / 8000.0);
        re += window * samples[from + n] * std::cos(phase);
        im += window * samples[from + n] * std::sin(phase);
        windowSum += window;
    }
    return 2 * std::hypot(re, im) / windowSum;
}

double db(double ratio) { return 20 * std::log10(std::fmax(ratio, 1e-12)); }

// Where a tone lands at 8000 Hz.
double aliasOf(double hertz) {
    const double folded = std::fmod(hertz, 8000);
    return folded > 4000 ? 8000 - folded : folded;
}

int measure(const std::string& name, const std::string& dir) {
    std::printf("%-28s", name.c_str());
    double worstAlias = -1000;
    for (int hertz : kTones) {
        const std::vector<double> samples =
            prompt(dir + "/" + name + "-tone-" + std::to_string(hertz) + ".wav");
        if (samples.size() < 16000) {
            std::printf(" (no prompt for %d Hz)\n", hertz);
            return 1;
        }
        // Leave out the first and last 0.1 s, where the tone starts and stops.
        const double level = amplitudeAt(samples, 800, samples.size() - 1600, aliasOf(hertz));
        if (hertz == 1000) {
            std::printf(" 1 kHz %+6.2f |", db(level / kAmplitude));
        } else {
            std::printf(" %5.1fk %6.1f", hertz / 1000.0, db(level / kAmplitude));
            worstAlias = std::fmax(worstAlias, db(level / kAmplitude));
        }
    }
    const std::vector<double> sweep = prompt(dir + "/" + name + "-sweep.wav");
    double inBand = 1;
    double folded = 0;
    // From 0.1 s on: the first frames hold the filters' start.
    for (size_t from = 800; from + kFrame <= sweep.size(); from += kFrame) {
        const double start = from / 8000.0;
        const double end = (from + kFrame) / 8000.0;
        if (sweepHertz(end) < 3400) inBand = std::fmin(inBand, sweepIn(sweep, from) / kAmplitude);
        if (sweepHertz(start) > 4500) folded = std::fmax(folded, sweepIn(sweep, from) / kAmplitude);
    }
    std::printf(" | worst tone %6.1f | sweep in band %+5.2f, alias %6.1f\n", worstAlias, db(inBand),
                db(folded));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "make") return make(args[1]);
    if (args.size() == 2 && args[0] == "decimate") return decimate(args[1]);
    if (args.size() == 3 && args[0] == "measure") return measure(args[1], args[2]);
    if (args.size() == 3 && args[0] == "time") {
        return benchconvert::timeTable(std::atoi(args[1].c_str()), args[2]);
    }
    std::fprintf(stderr,
                 "usage: bench_convert make|decimate DIR | bench_convert measure NAME DIR |"
                 " bench_convert time ROUNDS TABLE\n");
    return 2;
}
