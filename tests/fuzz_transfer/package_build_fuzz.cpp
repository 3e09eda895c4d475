// Arbitrary slot files through the package build: whatever the files hold and
// however large they claim to be, the build touches only its three areas
// (AddressSanitizer watches their exact bounds) and yields a well-formed
// package whose header adds up to the count it returns.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "wave_extract.h"
#include "wave_package.h"

namespace {

// Each slot's file: `leading` filler bytes then `body`; `exists` false makes
// the slot's file unreadable, `shortRead` makes the read come up one byte short.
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

    uint32_t fileSize(int slot) override {
        const FuzzFile& f = files[slot];
        return f.exists ? f.leading + f.bodySize : 0;
    }

    bool readFile(int slot, unsigned char* buffer, uint32_t count) override {
        const FuzzFile& f = files[slot];
        if (!f.exists) return false;
        const uint32_t filler = std::min(count, f.leading);
        std::memset(buffer, 'a', filler);
        const uint32_t fromBody = std::min(count - filler, f.bodySize);
        if (fromBody > 0) std::memcpy(buffer + filler, f.body, fromBody);
        return !f.shortRead && filler + fromBody == count;
    }
};

// Reads a little-endian number of `size` bytes from the front of the input.
uint32_t take(const uint8_t*& data, size_t& size, size_t bytes) {
    uint32_t value = 0;
    for (size_t i = 0; i < bytes && size > 0; ++i, ++data, --size)
        value |= uint32_t{*data} << (8 * i);
    return value;
}

void splitInput(const uint8_t* data, size_t size, FuzzSlotFiles& files) {
    for (FuzzFile& f : files.files) {
        const uint32_t flags = take(data, size, 1);
        f.exists = (flags & 1) == 0;
        f.shortRead = (flags & 0x80) != 0;
        // Leading filler up to past the file area, to put tags at its end.
        f.leading = (flags & 2) ? take(data, size, 3) % (wavebuild::kFileAreaSize + 64) : 0;
        const uint32_t wanted = take(data, size, 2);
        f.bodySize = static_cast<uint32_t>(std::min<size_t>(wanted, size));
        f.body = data;
        data += f.bodySize;
        size -= f.bodySize;
    }
}

bool sendAreaPastPackageIsClear(const unsigned char* send, uint32_t packageSize) {
    static const std::unique_ptr<unsigned char[]> zeros(
        new unsigned char[wavebuild::kSendAreaSize]());
    return std::memcmp(send + packageSize, zeros.get(), wavebuild::kSendAreaSize - packageSize) ==
           0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::unique_ptr<unsigned char[]> fileArea(
        new unsigned char[wavebuild::kFileAreaSize]);
    static const std::unique_ptr<unsigned char[]> packageArea(
        new unsigned char[wavebuild::kPackageAreaSize]);
    static const std::unique_ptr<unsigned char[]> sendArea(
        new unsigned char[wavebuild::kSendAreaSize]);

    FuzzSlotFiles files;
    splitInput(data, size, files);
    std::memset(sendArea.get(), 0xEE, wavebuild::kSendAreaSize);
    const uint32_t total =
        wavebuild::buildPackage(files, {fileArea.get(), packageArea.get(), sendArea.get()});

    const uint32_t packageSize = wavepkg::kHeaderSize + total;
    if (!wavepkg::isWellFormed(sendArea.get(), packageSize)) std::abort();
    if (std::memcmp(sendArea.get(), packageArea.get(), packageSize) != 0) std::abort();
    if (!sendAreaPastPackageIsClear(sendArea.get(), packageSize)) std::abort();
    return 0;
}
