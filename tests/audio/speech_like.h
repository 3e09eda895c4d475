// Signals the trim's tests are made of, the same on every run: a voiced
// word with a quick start and a long decay, hiss, a click, digital silence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace speechlike {

// How a word's decay ends: this far under its level, then silence.
constexpr double kDecayDb = 50.0;

// A word of `seconds` at `rate`: a 140 Hz voice with its harmonics below
// 2 kHz, rising in 20 ms, held with the swell of two syllables, and dying
// away over its last 350 ms by kDecayDb. `levelDb` is its RMS where it is
// loudest, dB of full scale.
std::vector<float> word(double seconds, double levelDb, uint32_t rate);

// White noise of `seconds` with an RMS of `levelDb`.
std::vector<float> hiss(double seconds, double levelDb, uint32_t rate);

// `seconds` of digital silence.
std::vector<float> silence(double seconds, uint32_t rate);

// Adds `part` to `signal` from sample `at` on, growing it as needed.
void mix(std::vector<float>& signal, const std::vector<float>& part, size_t at);

// A click: three samples near full scale at `at`.
void click(std::vector<float>& signal, size_t at);

}  // namespace speechlike
