/*
 * Saves a package to a folder, first whole and then as one WAV file for each slot that is present.
 * The header decoded from the package gives each slot's presence, offset and length.
 */
#include "package_files.h"

#include <filesystem>
#include <system_error>

#include "slot_names.h"
#include "wav_writer.h"
#include "wave_package.h"
#include "whole_file.h"

namespace tavctl {
namespace {

namespace fs = std::filesystem;

}  // namespace

bool savePackage(const std::vector<uint8_t>& package, const std::string& directory,
                 std::vector<SavedPrompt>& saved, std::string& error) {
    saved.clear();
    // Must come before decodeHeader and the block offsets below, which read the package by its own
    // header. A refused package leaves the disk untouched.
    if (!wavepkg::isWellFormed(package.data(), package.size())) {
        error = "the terminal sent a package that is not well formed";
        return false;
    }
    std::error_code failure;
    const fs::path folder(directory);
    fs::create_directories(folder, failure);
    // A folder that is already there is no failure.
    if (failure || !fs::is_directory(folder)) {
        error = "cannot create the folder " + directory;
        return false;
    }
    if (!writeWholeFile((folder / kPackageFileName).string(), package, error)) return false;
    const wavepkg::Header header = wavepkg::decodeHeader(package.data());
    const wavfile::WavFormat terminalFormat;  // 8000 Hz, 8-bit, mono
    for (int slot = 0; slot < wavepkg::kSlotCount; ++slot) {
        const fs::path path = folder / kSlotNames[slot].fileName;
        if (!header.present[slot]) {
            // Removes a file left by an earlier save, which would otherwise pass for part of this
            // package.
            fs::remove(path, failure);
            continue;
        }
        const uint8_t* block = package.data() + wavepkg::blockOffset(header, slot);
        const std::vector<uint8_t> wav =
            wavfile::makeWav(block, header.length[slot], terminalFormat);
        if (!writeWholeFile(path.string(), wav, error)) return false;
        // Added only once the file is written, so after a later failure saved still lists the
        // prompts that were written.
        saved.push_back({slot, kSlotNames[slot].fileName, header.length[slot]});
    }
    return true;
}

}  // namespace tavctl
