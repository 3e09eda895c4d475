/*
 * Turns one flat input into slot files and back: splitInput() walks the bytes once, slot after
 * slot, and appendSlotFile() writes the same layout. The file sizes and reads are then served from
 * the recorded fields, with filler made up on demand and bodies read straight from the input,
 * which must therefore outlive the files.
 */
#include "slot_files_input.h"

#include <algorithm>
#include <cstring>

namespace fuzzsupport {
namespace {

// Reads a little-endian number of `bytes` bytes from the front of the input.
uint32_t take(const uint8_t*& data, size_t& size, size_t bytes) {
    // Bytes 34 12 give 0x1234; if the input ends after 34, the missing byte counts as zero and the
    // result is 0x34.
    uint32_t value = 0;
    for (size_t i = 0; i < bytes && size > 0; ++i, ++data, --size)
        value |= uint32_t{*data} << (8 * i);
    return value;
}

void put(std::vector<uint8_t>& out, uint32_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

uint32_t FuzzSlotFiles::fileSize(int slot) {
    const FuzzFile& f = files[slot];
    return f.exists ? f.leading + f.bodySize : 0;
}

bool FuzzSlotFiles::readFile(int slot, unsigned char* buffer, uint32_t count) {
    const FuzzFile& f = files[slot];
    if (!f.exists) return false;
    // With 10 filler bytes, a 5-byte body and `count` 12, this writes 10 'a's and 2 body bytes.
    const uint32_t filler = std::min(count, f.leading);
    std::memset(buffer, 'a', filler);
    const uint32_t fromBody = std::min(count - filler, f.bodySize);
    if (fromBody > 0) std::memcpy(buffer + filler, f.body, fromBody);
    // A short read reports failure even though the buffer has been filled.
    return !f.shortRead && filler + fromBody == count;
}

void splitInput(const uint8_t* data, size_t size, FuzzSlotFiles& files) {
    for (FuzzFile& f : files.files) {
        const uint32_t flags = take(data, size, 1);
        f.exists = (flags & kFileMissing) == 0;
        f.shortRead = (flags & kFileShortRead) != 0;
        // Leading filler up to past the file area, to put tags at its end.
        f.leading =
            (flags & kFileHasFiller) ? take(data, size, 3) % (slots::kFileAreaSize + 64) : 0;
        const uint32_t wanted = take(data, size, 2);
        // Cut to what is left, so `body` plus `bodySize` stays inside the input.
        f.bodySize = static_cast<uint32_t>(std::min<size_t>(wanted, size));
        f.body = data;
        data += f.bodySize;
        size -= f.bodySize;
    }
}

void appendSlotFile(std::vector<uint8_t>& input, uint8_t flags, uint32_t filler,
                    const std::vector<uint8_t>& body) {
    input.push_back(flags);
    if (flags & kFileHasFiller) put(input, filler, 3);
    // The size field has two bytes, so a longer body is truncated to match it.
    const size_t size = std::min<size_t>(body.size(), 0xFFFF);
    put(input, static_cast<uint32_t>(size), 2);
    input.insert(input.end(), body.begin(), body.begin() + static_cast<std::ptrdiff_t>(size));
}

}  // namespace fuzzsupport
