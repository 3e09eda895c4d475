// The file-system steps of the store's atomic replace, per platform
// (file_ops_posix.cpp, file_ops_win.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace termsim {

// Creates `path` if it is not there yet.
bool makeDirectory(const std::string& path, std::string& error);

// Writes `bytes` to a new `path` and waits until they are on disk.
bool writeDurably(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

// Puts `from` in place of `to` in one step, whether or not `to` exists.
bool replaceFile(const std::string& from, const std::string& to, std::string& error);

// Removes `path`; true also when it was not there.
bool removeFile(const std::string& path, std::string& error);

// Makes renames in `directory` durable, where the platform needs asking.
void syncDirectory(const std::string& directory);

}  // namespace termsim
