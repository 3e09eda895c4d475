/*
 * Packs the slots' sample blocks back to back behind a header. buildPackage runs buildSlot for the
 * slots in order, and each run reuses the one file area: clear it, read the file, find the tag,
 * read the length after it, copy that many bytes out. The running total places the next block, so
 * an absent slot takes no room. The header is encoded after the blocks, once the lengths are
 * known.
 */
#include "wave_extract.h"

#include <algorithm>
#include <cstring>

#include "wave_package.h"

namespace wavebuild {
namespace {

constexpr unsigned char kDataTag[4] = {'d', 'a', 't', 'a'};
constexpr uint32_t kTagSize = sizeof kDataTag;
constexpr uint32_t kLengthFieldSize = 4;

static_assert(proto::wavepkg::kMaxPackage <= slots::kPackageAreaSize &&
                  proto::wavepkg::kMaxPackage <= slots::kSendAreaSize,
              "the largest package must fit the package and send areas");

// Copies a block of `length` bytes starting at `from` in the file area into
// `out`; the part of the block beyond the `available` bytes of the area is 0.
void copyBlock(const unsigned char* file, uint32_t available, uint32_t from, uint32_t length,
               unsigned char* out) {
    // Testing from first keeps the subtraction from wrapping below zero. With 100 available, from
    // 90 and length 20, 10 bytes are copied and 10 zeroed.
    const uint32_t inside = from < available ? std::min(length, available - from) : 0;
    if (inside > 0) std::memcpy(out, file + from, inside);
    std::memset(out + inside, 0, length - inside);
}

// Reads slot `slot`'s file into the cleared file area and appends its block
// at `out`; returns the header entry of the slot.
void buildSlot(SlotFiles& files, int slot, unsigned char* fileArea, unsigned char* out,
               proto::wavepkg::Header& header) {
    // Marked absent first, so that each early return below leaves a valid empty entry and adds
    // nothing to the total.
    header.present[slot] = 0;
    header.length[slot] = 0;
    // Bytes of the previous slot's file must not show up behind a shorter one, since the length
    // field and the block may reach past count.
    std::memset(fileArea, 0, slots::kFileAreaSize);
    const uint32_t count = fileReadCount(files.fileSize(slot));
    if (!files.readFile(slot, fileArea, count)) return;
    const int tagEnd = findDataTag(fileArea, static_cast<int>(count));
    if (tagEnd <= 0) return;
    const uint32_t lengthAt = static_cast<uint32_t>(tagEnd);
    const uint32_t stated = readLengthField(fileArea, slots::kFileAreaSize, lengthAt);
    // The cut keeps the cast to 16 bits below exact: a stated 70000 becomes 65535.
    const uint32_t length = std::min(stated, proto::wavepkg::kMaxBlock);
    copyBlock(fileArea, slots::kFileAreaSize, lengthAt + kLengthFieldSize, length, out);
    header.present[slot] = 1;
    header.length[slot] = static_cast<uint16_t>(length);
}

}  // namespace

int findDataTag(const unsigned char* bytes, int length) {
    if (bytes == nullptr || length < static_cast<int>(kTagSize)) return 0;
    const int lastStart = length - static_cast<int>(kTagSize);
    for (int i = 0; i <= lastStart; ++i) {
        if (bytes[i] == kDataTag[0] && bytes[i + 1] == kDataTag[1] && bytes[i + 2] == kDataTag[2] &&
            bytes[i + 3] == kDataTag[3]) {
            return i + static_cast<int>(kTagSize);
        }
    }
    return 0;
}

uint32_t readLengthField(const unsigned char* bytes, uint32_t size, uint32_t at) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < kLengthFieldSize; ++i) {
        // Compares i with the room left rather than at + i with size, as that sum could wrap.
        if (at >= size || i >= size - at) break;
        value |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
    }
    return value;
}

uint32_t fileReadCount(uint32_t fileSize) { return std::min(fileSize, slots::kFileAreaSize); }

uint32_t buildPackage(SlotFiles& files, const BuildAreas& areas) {
    proto::wavepkg::Header header;
    uint32_t total = 0;
    for (int slot = 0; slot < proto::wavepkg::kSlotCount; ++slot) {
        buildSlot(files, slot, areas.file, areas.package + proto::wavepkg::kHeaderSize + total,
                  header);
        total += header.length[slot];
    }
    proto::wavepkg::encodeHeader(header, areas.package);
    std::memset(areas.send, 0, slots::kSendAreaSize);
    std::memcpy(areas.send, areas.package, proto::wavepkg::kHeaderSize + total);
    return total;
}

}  // namespace wavebuild
