/*
 * Reads and writes the package's 18-byte header, finds blocks from its lengths and checks that a
 * header fits a given size.
 */
#include "wave_package.h"

#include "byte_order.h"

namespace proto::wavepkg {

void encodeHeader(const Header& header, uint8_t* out) {
    for (int k = 0; k < kSlotCount; ++k) {
        out[k] = header.present[k];
        // Lengths follow the six flags: slot 2's is at 6 + 4 = 10.
        proto::putU16(&out[kSlotCount + 2 * k], header.length[k]);
    }
}

Header decodeHeader(const uint8_t* in) {
    Header header;
    for (int k = 0; k < kSlotCount; ++k) {
        header.present[k] = in[k];
        header.length[k] = proto::getU16(&in[kSlotCount + 2 * k]);
    }
    return header;
}

uint32_t dataTotal(const Header& header) {
    uint32_t total = 0;
    for (int k = 0; k < kSlotCount; ++k) total += header.length[k];
    return total;
}

// Lengths 100, 0, 50 put slot 2 at 18 + 100 + 0 = 118. A slot past the last gives the package's
// end.
uint32_t blockOffset(const Header& header, int slot) {
    uint32_t offset = kHeaderSize;
    for (int k = 0; k < slot && k < kSlotCount; ++k) offset += header.length[k];
    return offset;
}

bool isWellFormed(const uint8_t* package, size_t size) {
    if (package == nullptr || size < kHeaderSize) return false;
    return isWellFormedHeader(decodeHeader(package), size);
}

bool isWellFormedHeader(const Header& header, size_t size) {
    // Keeps the subtraction below from wrapping.
    if (size < kHeaderSize || size > kMaxPackage) return false;
    for (int k = 0; k < kSlotCount; ++k) {
        if (header.present[k] > 1) return false;
        // A present slot may still have length 0.
        if (header.present[k] == 0 && header.length[k] != 0) return false;
    }
    return dataTotal(header) == size - kHeaderSize;
}

}  // namespace proto::wavepkg
