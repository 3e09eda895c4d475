// The terminal's package check on any bytes: a package it accepts must have
// every present block inside the package and absent slots empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "wave_package.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!proto::wavepkg::isWellFormed(data, size)) return 0;
    const proto::wavepkg::Header header = proto::wavepkg::decodeHeader(data);
    for (int slot = 0; slot < proto::wavepkg::kSlotCount; ++slot) {
        const uint32_t end = proto::wavepkg::blockOffset(header, slot) + header.length[slot];
        if (end > size) std::abort();
        if (!header.present[slot] && header.length[slot] != 0) std::abort();
    }
    if (proto::wavepkg::kHeaderSize + proto::wavepkg::dataTotal(header) != size) std::abort();
    return 0;
}
