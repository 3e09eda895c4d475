// Arbitrary slot files through the package build: whatever the files hold and
// however large they claim to be, the build touches only its three areas
// (AddressSanitizer watches their exact bounds) and yields a well-formed
// package whose header adds up to the count it returns. The input is read as
// six slot files (slot_files_input.h).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "slot_files_input.h"
#include "wave_extract.h"
#include "wave_package.h"

namespace {

bool sendAreaPastPackageIsClear(const unsigned char* send, uint32_t packageSize) {
    static const std::unique_ptr<unsigned char[]> zeros(new unsigned char[slots::kSendAreaSize]());
    return std::memcmp(send + packageSize, zeros.get(), slots::kSendAreaSize - packageSize) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::unique_ptr<unsigned char[]> fileArea(new unsigned char[slots::kFileAreaSize]);
    static const std::unique_ptr<unsigned char[]> packageArea(
        new unsigned char[slots::kPackageAreaSize]);
    static const std::unique_ptr<unsigned char[]> sendArea(new unsigned char[slots::kSendAreaSize]);

    fuzzsupport::FuzzSlotFiles files;
    fuzzsupport::splitInput(data, size, files);
    std::memset(sendArea.get(), 0xEE, slots::kSendAreaSize);
    const uint32_t total =
        wavebuild::buildPackage(files, {fileArea.get(), packageArea.get(), sendArea.get()});

    const uint32_t packageSize = proto::wavepkg::kHeaderSize + total;
    if (!proto::wavepkg::isWellFormed(sendArea.get(), packageSize)) std::abort();
    if (std::memcmp(sendArea.get(), packageArea.get(), packageSize) != 0) std::abort();
    if (!sendAreaPastPackageIsClear(sendArea.get(), packageSize)) std::abort();
    return 0;
}
