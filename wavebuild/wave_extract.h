// The wave package build without the window around it: finding the sample
// data in a WAV file's bytes, cutting it to a block and packing the six blocks
// behind the 18-byte header. The dialog supplies the file reading; everything
// here works on caller-owned fixed areas and allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fixed_areas.h"

namespace wavebuild {

// Index just after the first "data" tag that lies wholly within the first
// `length` bytes of `bytes`, 0 when there is none. Reads nothing past `length`.
int findDataTag(const unsigned char* bytes, int length);

// Unsigned 32-bit little-endian number at `at`; bytes at or past `size` count
// as zero, like the cleared file area past the bytes read.
uint32_t readLengthField(const unsigned char* bytes, uint32_t size, uint32_t at);

// How many bytes of a file of `fileSize` bytes are read: all of them, up to the
// size of the file area.
uint32_t fileReadCount(uint32_t fileSize);

// Source of the slot files: the dialog reads the paths in its edits, the tests
// read files of their own.
class SlotFiles {
public:
    virtual ~SlotFiles() = default;
    // Size in bytes of slot `slot`'s file as it is now, 0 on any failure.
    virtual uint32_t fileSize(int slot) = 0;
    // Reads the first `count` bytes of slot `slot`'s file into `buffer`; true
    // only when exactly `count` bytes arrived.
    virtual bool readFile(int slot, unsigned char* buffer, uint32_t count) = 0;
};

// The three areas, each at least its k...Size above.
struct BuildAreas {
    unsigned char* file;
    unsigned char* package;
    unsigned char* send;
};

// Assembles the package of the six slots in areas.package (header in the first
// 18 bytes, blocks from 18 on), clears areas.send and copies the package's
// T + 18 bytes into it. Returns T, the sum of the six block lengths.
//
// A slot is absent (flag 0, length 0, no block) when its file cannot be read
// whole or holds no "data" tag. Otherwise its block is the stated length, cut
// to 65535, of bytes after the tag and length; bytes past what was read are 0.
uint32_t buildPackage(SlotFiles& files, const BuildAreas& areas);

}  // namespace wavebuild
