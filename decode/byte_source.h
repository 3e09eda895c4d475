// Where a decoder reads a recording's bytes from: a file, or memory when a
// fuzzer drives the decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace decode {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to `count` bytes at the current position; returns how many.
    virtual size_t read(uint8_t* into, size_t count) = 0;
    virtual bool seek(uint64_t offset) = 0;
    virtual uint64_t size() const = 0;
};

// Null when the file cannot be opened.
std::unique_ptr<ByteSource> fileSource(const std::string& path);

// Reads `length` bytes at `bytes`, which must outlive the source.
std::unique_ptr<ByteSource> memorySource(const uint8_t* bytes, size_t length);

}  // namespace decode
