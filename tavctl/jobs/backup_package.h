// A saved package as restore and status take it: a package.bin read whole
// and checked to be one a terminal could hold, and the backup of a
// terminal to take it from, ROOT/NAME (or its generation G), once what a
// kill left of its last save is set right.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavctl {

// PATH read whole; false with `error` (naming PATH) when it cannot be read
// or is not a well-formed package.
bool loadPackageFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// FOLDER/package.bin, as loadPackageFile reads it.
bool loadPackage(const std::string& folder, std::vector<uint8_t>& bytes, std::string& error);

// The backup in `latest` (generation G of it, when G >= 0) into `folder`,
// once a half-swapped save of it is set right; false with `error` when it
// cannot be, or there is no such generation.
bool backupOf(const std::string& latest, int generation, std::string& folder, std::string& error);

}  // namespace tavctl
