// The three fixed areas of the package build, one home for their sizes: the
// dialog's package area, the process's file and send buffers, the package
// build (wavebuild/) and the size rule of the slots (no longer file fits the
// file area) all take them from here. They live with the slots, which the
// package build uses anyway, so that the size rule looks at nothing above it.
#pragma once

#include <cstdint>

namespace slots {

constexpr uint32_t kFileAreaSize = 0xC0000;     // one slot's file, 786432 bytes
constexpr uint32_t kPackageAreaSize = 0xC0000;  // the package being assembled
constexpr uint32_t kSendAreaSize = 0xBFFE8;     // the finished package, as sent

}  // namespace slots
