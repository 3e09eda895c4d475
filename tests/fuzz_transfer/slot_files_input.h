// How package_build_fuzz reads its input as six slot files, and how its seed
// generator writes one. For each slot in turn: a flags byte (bit 0: the file
// cannot be read, bit 1: a 3-byte filler count follows, bit 7: the read comes
// up one byte short), the optional filler count, a 2-byte body size, then the
// body. A file is the filler ('a' bytes) followed by the body. Input that runs
// out leaves the remaining fields 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "wave_extract.h"

namespace fuzzsupport {

struct FuzzFile {
    bool exists = false;
    bool shortRead = false;
    uint32_t leading = 0;
    const uint8_t* body = nullptr;
    uint32_t bodySize = 0;
};

class FuzzSlotFiles : public wavebuild::SlotFiles {
public:
    FuzzFile files[6];

    uint32_t fileSize(int slot) override;
    bool readFile(int slot, unsigned char* buffer, uint32_t count) override;
};

// Fills `files` from the input; the bodies point into `data`.
void splitInput(const uint8_t* data, size_t size, FuzzSlotFiles& files);

constexpr uint8_t kFileMissing = 0x01;
constexpr uint8_t kFileHasFiller = 0x02;
constexpr uint8_t kFileShortRead = 0x80;

// Appends one slot's part of an input: `flags`, the filler count when
// kFileHasFiller is set, and the body (at most 65535 bytes).
void appendSlotFile(std::vector<uint8_t>& input, uint8_t flags, uint32_t filler,
                    const std::vector<uint8_t>& body);

}  // namespace fuzzsupport
