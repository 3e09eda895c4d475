// The terminal's 48-byte information record as the write sequence reads it:
// three fields, little-endian; the other bytes are the library's.
#pragma once

#include <cstdint>

#include "byte_order.h"
#include "messages.h"

namespace device {

struct DeviceRecord {
    uint8_t bytes[proto::kDeviceRecordSize] = {};

    uint16_t hwRevision() const { return proto::getU16(bytes + 0); }
    uint16_t hwKind() const { return proto::getU16(bytes + 12); }
    uint8_t hwWaveSupport() const { return bytes[42]; }
};

}  // namespace device
