// Packages made slot by slot, for the tests that change, add or move one
// slot's block and watch what the write sends.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "wave_package.h"

using Block = std::vector<uint8_t>;
using Slots = std::array<Block, wavepkg::kSlotCount>;  // empty: absent

inline std::vector<uint8_t> packageOf(const Slots& slots) {
    wavepkg::Header header;
    std::vector<uint8_t> package(wavepkg::kHeaderSize);
    for (int k = 0; k < wavepkg::kSlotCount; ++k) {
        header.present[k] = slots[k].empty() ? 0 : 1;
        header.length[k] = static_cast<uint16_t>(slots[k].size());
        package.insert(package.end(), slots[k].begin(), slots[k].end());
    }
    wavepkg::encodeHeader(header, package.data());
    return package;
}
