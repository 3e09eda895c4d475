/*
 * Loads a terminal by library calls in a fixed order: open, send the package, send the write-end
 * command that commits it, disconnect.
 */
#include "library_commit.h"

#include <gtest/gtest.h>

#include "wave_package.h"

namespace tavctl_test {

void commitThroughLibrary(CZQViaDev& device, long index, std::vector<uint8_t> package) {
    ASSERT_GT(index, 0);
    ASSERT_EQ(ZQ_OK, device.ZQ_OpenCommPort(index));
    // The count leaves out the header, although the pointer passed below starts at it.
    const auto dataTotal = static_cast<unsigned long>(package.size() - proto::wavepkg::kHeaderSize);
    ASSERT_EQ(ZQ_OK, device.FV_WriteDataToZQ(index, DATA_WAVE_PACKAGE, package.data(), dataTotal, 0,
                                             nullptr, nullptr, 4000, nullptr));
    ASSERT_EQ(ZQ_OK,
              device.FV_SendCommandToZQ(index, CMD_WAVE_WRITE_END, 0, nullptr, nullptr, 6000));
    device.FV_DisConnect(index);
}

}  // namespace tavctl_test
