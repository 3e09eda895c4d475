// A package read back from a terminal, saved as the operator can use it:
// package.bin exactly as read, and one playable WAV per present slot
// (8000 Hz, 8-bit unsigned, mono) named after the slot, 1-pass-error.wav to
// 6-bell.wav. The folder is replaced as a whole (folder_swap.h): it holds
// the complete earlier set or the complete new one, never a prompt the
// terminal no longer holds beside the new package.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavctl {

constexpr const char* kPackageFileName = "package.bin";
// The line of a backup's backup.txt that names its package.bin's SHA-256.
constexpr const char* kPackageDigestKey = "package sha256 ";

struct SavedPrompt {
    int slot = 0;  // 0 to 5
    std::string fileName;
    uint32_t bytes = 0;
};

// Creates `directory` when needed. False with `error` when the package is not
// well formed, the folder holds files that are not tavctl's, or the new set
// cannot be written; the folder then keeps what it held.
bool savePackage(const std::vector<uint8_t>& package, const std::string& directory,
                 std::vector<SavedPrompt>& saved, std::string& error);

// The same as a terminal's newest backup (backup_generations.h): the backup
// that `directory` held stays beside it as its generation, and the new one
// says its own, `generation`, and the lines `about` of the terminal.
bool saveBackup(const std::vector<uint8_t>& package, const std::string& directory,
                const std::string& about, std::vector<SavedPrompt>& saved, int& generation,
                std::string& error);

}  // namespace tavctl
