// Layout of the wave package: six flag bytes, six little-endian 16-bit block
// lengths, then the blocks of the present slots in slot order, back to back.
// Shared by the program that builds it, the library that sends it and the
// terminal that stores it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace proto::wavepkg {

constexpr int kSlotCount = 6;
// A presence byte and a 16-bit length per slot.
constexpr uint32_t kHeaderSize = kSlotCount * (sizeof(uint8_t) + sizeof(uint16_t));
static_assert(kHeaderSize == 18, "the package's header is 18 bytes");
constexpr uint32_t kMaxBlock = 65535;
constexpr uint32_t kMaxPackage = kHeaderSize + kSlotCount * kMaxBlock;  // 393228

struct Header {
    uint8_t present[kSlotCount] = {};
    uint16_t length[kSlotCount] = {};
};

void encodeHeader(const Header& header, uint8_t* out);  // writes kHeaderSize bytes
Header decodeHeader(const uint8_t* in);                 // reads kHeaderSize bytes

// Sum of the six block lengths: the package's data total T.
uint32_t dataTotal(const Header& header);

// Offset of slot k's block within the package.
uint32_t blockOffset(const Header& header, int slot);

// True when the header describes a package of `size` bytes: absent slots
// have length 0 and the lengths add up to exactly size - kHeaderSize.
bool isWellFormedHeader(const Header& header, size_t size);

// True when `size` bytes form a whole package: a header whose absent slots
// have length 0 and whose lengths add up to exactly size - kHeaderSize.
bool isWellFormed(const uint8_t* package, size_t size);

}  // namespace proto::wavepkg
