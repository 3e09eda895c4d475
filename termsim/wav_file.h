// A playable RIFF/WAVE file around a slot's raw sample bytes, so that the
// prompts a client sent can be listened to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "options.h"

namespace termsim {

std::vector<uint8_t> makeWav(const uint8_t* samples, size_t length, const WavFormat& format);

// Playing time of `length` sample bytes in `format`.
double playSeconds(size_t length, const WavFormat& format);

}  // namespace termsim
