// The terminal's 48-byte information record as the write sequence reads it:
// three fields, little-endian, and the serial number that tells one terminal
// from another; the other bytes are the library's.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "byte_order.h"
#include "key_exchange.h"
#include "messages.h"
#include "package_identity.h"
#include "write_offer.h"

namespace device {

struct DeviceRecord {
    uint8_t bytes[proto::kDeviceRecordSize] = {};

    uint16_t hwRevision() const { return proto::getU16(bytes + 0); }
    uint16_t hwKind() const { return proto::getU16(bytes + 12); }
    uint8_t hwWaveSupport() const { return bytes[42]; }
    // The terminal holds a key that the connection which read this record
    // has not proven: it takes nothing but reads of its record from it.
    bool lacksKey() const {
        const uint8_t flags = bytes[proto::kRecordKeyFlagsAt];
        return (flags & proto::kKeyRequired) != 0 && (flags & proto::kKeyProven) == 0;
    }
    // The write offer's features the terminal takes (0: it takes no offer).
    uint16_t offerFeatures() const { return proto::getU16(bytes + proto::kRecordOfferFeaturesAt); }
    // It answers the identity read (package_identity.h).
    bool statesIdentityRead() const { return proto::statesIdentityRead(bytes, sizeof bytes); }
    // Bytes 2..11 up to the first NUL, trailing spaces dropped.
    std::string serialNumber() const {
        std::string serial(reinterpret_cast<const char*>(bytes + 2), 10);
        serial.resize(std::min(serial.find('\0'), serial.size()));
        while (!serial.empty() && serial.back() == ' ') serial.pop_back();
        return serial;
    }
};

}  // namespace device
