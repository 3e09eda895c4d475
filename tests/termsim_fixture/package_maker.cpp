/*
 * Encodes a header made from the six lengths at the front of the package and fills the rest with
 * generated bytes.
 */
#include "package_maker.h"

#include "wave_package.h"

namespace fixture {

std::vector<uint8_t> makePackage(const std::array<uint16_t, 6>& lengths, uint32_t seed) {
    wavepkg::Header header;
    for (int k = 0; k < wavepkg::kSlotCount; ++k) {
        header.present[k] = lengths[k] > 0 ? 1 : 0;
        header.length[k] = lengths[k];
    }
    std::vector<uint8_t> package(wavepkg::kHeaderSize + wavepkg::dataTotal(header));
    wavepkg::encodeHeader(header, package.data());
    // The same seed and lengths give the same bytes; unsigned arithmetic wraps, and seed 0 starts
    // the state at 1.
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = wavepkg::kHeaderSize; i < package.size(); ++i) {
        state = state * 1103515245u + 12345u;
        package[i] = static_cast<uint8_t>(state >> 16);
    }
    return package;
}

}  // namespace fixture
