// One fuzz target's folder of seed inputs, written afresh by the seed
// generators so that the seeds follow the encoders they are made with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fuzzsupport {

class SeedFolder {
public:
    // Empties (or creates) `root`/`target`.
    SeedFolder(const std::string& root, const std::string& target);

    void add(const std::string& name, const std::vector<uint8_t>& bytes);

private:
    std::string path_;
};

}  // namespace fuzzsupport
