// A package read back from a terminal, saved as the operator can use it:
// package.bin exactly as read, and one playable WAV per present slot
// (8000 Hz, 8-bit unsigned, mono) named after the slot, 1-pass-error.wav to
// 6-bell.wav. Prompt files of absent slots are removed, so that a folder
// read into again never shows a prompt the terminal no longer holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavctl {

constexpr const char* kPackageFileName = "package.bin";

struct SavedPrompt {
    int slot = 0;  // 0 to 5
    std::string fileName;
    uint32_t bytes = 0;
};

// Creates `directory` when needed. False with `error` when the package is not
// well formed (nothing is written then) or a file cannot be written.
bool savePackage(const std::vector<uint8_t>& package, const std::string& directory,
                 std::vector<SavedPrompt>& saved, std::string& error);

}  // namespace tavctl
