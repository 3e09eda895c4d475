/*
 * Builds a wave package in memory: a header encoded from six slot lengths, then sample bytes from
 * a seeded generator.
 */
#include "package_maker.h"

#include "wave_package.h"

namespace fixture {

std::vector<uint8_t> makePackage(const std::array<uint16_t, 6>& lengths, uint32_t seed) {
    proto::wavepkg::Header header;
    for (int k = 0; k < proto::wavepkg::kSlotCount; ++k) {
        header.present[k] = lengths[k] > 0 ? 1 : 0;
        header.length[k] = lengths[k];
    }
    std::vector<uint8_t> package(proto::wavepkg::kHeaderSize + proto::wavepkg::dataTotal(header));
    proto::wavepkg::encodeHeader(header, package.data());
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = proto::wavepkg::kHeaderSize; i < package.size(); ++i) {
        // Unsigned arithmetic wraps by definition, so a seed gives the same bytes on every
        // platform.
        state = state * 1103515245u + 12345u;
        package[i] = static_cast<uint8_t>(state >> 16);
    }
    return package;
}

}  // namespace fixture
