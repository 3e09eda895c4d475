// Packages made slot by slot, for the tests that change, add or move one
// slot's block and watch what the write sends, and sample blocks that
// compress as speech does or hardly at all.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "wave_package.h"

using Block = std::vector<uint8_t>;
using Slots = std::array<Block, proto::wavepkg::kSlotCount>;  // empty: absent

inline std::vector<uint8_t> packageOf(const Slots& slots) {
    proto::wavepkg::Header header;
    std::vector<uint8_t> package(proto::wavepkg::kHeaderSize);
    for (int k = 0; k < proto::wavepkg::kSlotCount; ++k) {
        header.present[k] = slots[k].empty() ? 0 : 1;
        header.length[k] = static_cast<uint16_t>(slots[k].size());
        package.insert(package.end(), slots[k].begin(), slots[k].end());
    }
    proto::wavepkg::encodeHeader(header, package.data());
    return package;
}

// 8-bit samples of a voice-like sound: a few slow partials and a little
// noise, quiet between words.
inline Block speechLike(size_t length, unsigned seed) {
    Block block(length);
    uint32_t noise = seed * 2654435761u + 1;
    for (size_t i = 0; i < length; ++i) {
        noise = noise * 1103515245u + 12345u;
        const double envelope = (i / 2000) % 3 == 2 ? 0.0 : 1.0;
        const double t = static_cast<double>(i);
        const double voice = 30 * std::sin(t * 0.06 * (1 + seed % 3)) + 12 * std::sin(t * 0.21);
        block[i] = static_cast<uint8_t>(128 + envelope * voice + static_cast<int>(noise >> 30) - 2);
    }
    return block;
}

inline Block noisy(size_t length, unsigned seed) {
    Block block(length);
    uint32_t state = seed * 2654435761u + 7;
    for (uint8_t& byte : block) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(state >> 23);
    }
    return block;
}

// White noise at about a third of full scale: a byte coder's Huffman codes
// take it in fewer bits than audio's Rice codes.
inline Block hissing(size_t length, unsigned seed) {
    Block block(length);
    uint32_t state = seed * 2654435761u + 11;
    for (uint8_t& byte : block) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(90 + (state >> 16) % 77);
    }
    return block;
}

template <typename Make>
inline Slots sixOf(Make make, size_t length) {
    Slots slots;
    for (int k = 0; k < proto::wavepkg::kSlotCount; ++k) slots[k] = make(length, k + 1);
    return slots;
}
