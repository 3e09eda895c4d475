// The package build on files named by paths, as tavctl builds it: the
// dialog's own builder in areas of the dialog's sizes, with each file read as
// it is now, the way the dialog rereads its path edits at every build.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wave_package.h"

namespace wavebuild {

struct BuiltPackage {
    proto::wavepkg::Header header;
    std::vector<uint8_t> bytes;  // the package as it is sent, header included
};

// The package of up to six files, in slot order; missing paths (fewer than
// six) are absent slots.
BuiltPackage buildPackageFromPaths(const std::vector<std::string>& paths);

}  // namespace wavebuild
