/*
 * Empties a fuzz target's folder once on construction, then writes each seed into it as a binary
 * file of its own.
 */
#include "seed_folder.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fuzzsupport {

SeedFolder::SeedFolder(const std::string& root, const std::string& target)
    : path_(root + "/" + target) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

void SeedFolder::add(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path_ + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings a late write error to light, which the stream's destructor would
    // swallow.
    if (!out.flush()) throw std::runtime_error("cannot write seed " + path_ + "/" + name);
}

}  // namespace fuzzsupport
