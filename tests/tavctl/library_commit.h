// Puts a package into a terminal through the device access library, as the
// package it held before a tavctl command runs.
#pragma once

#include <cstdint>
#include <vector>

#include "ZQViaDev.h"

namespace tavctl_test {

// Opens `index` of `device`, writes `package` (header and data), commits it
// and disconnects; a failing step fails the calling test.
void commitThroughLibrary(CZQViaDev& device, long index, std::vector<uint8_t> package);

}  // namespace tavctl_test
