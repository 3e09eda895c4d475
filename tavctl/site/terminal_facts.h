// What a job learnt of a terminal on its way: its hardware from its device
// record, the package it holds (by its identity, package_identity.h) and,
// given the package wanted, the plan of writing it (write_plan.h). A report
// carries them, its line and JSON say them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "device_record.h"
#include "json_writer.h"
#include "package_identity.h"
#include "write_plan.h"

namespace tavctl {

struct TerminalFacts {
    uint16_t hwRevision = 0;
    uint16_t hwKind = 0;
    uint8_t waveSupport = 0;
    uint16_t offerFeatures = 0;
    // The identity of what it holds, when the job asked.
    std::optional<proto::PackageIdentity> held;
    // It does not answer the identity read: its package was read whole.
    bool readWhole = false;
    std::optional<WritePlan> plan;
    // status without a package wanted: the site's name of its package, "A", "B", ...
    std::string label;
};

TerminalFacts factsOf(const device::DeviceRecord& record);

// "hardware 0x0102, wave support 2"
std::string hardwareText(const TerminalFacts& facts);

// "6 prompts, 139138 bytes, CRC-32 1a2b3c4d"
std::string heldText(const proto::PackageIdentity& held);

// How many prompts (present slots) a package has.
int promptCount(const proto::PackageIdentity& identity);

// The members "hardware", "heldPackage" (what it held when asked),
// "packageName" and "plan", into an object the caller has begun.
void writeFactsMembers(JsonWriter& json, const TerminalFacts& facts);

}  // namespace tavctl
