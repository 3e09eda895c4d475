/*
 * Gathers what a device record says of a terminal into TerminalFacts, and puts facts into words
 * and into JSON members. factsOf fills only the fields read from the record; the held package, the
 * plan and the label stay empty until a job sets them, and writeFactsMembers leaves out the
 * members of those still empty. Text and JSON share promptCount and crcText, so both give the same
 * count and checksum.
 */
#include "terminal_facts.h"

#include <cstdio>

#include "sha256.h"
#include "slot_names.h"

namespace tavctl {
namespace {

std::string crcText(uint32_t crc) {
    // Padded to eight digits, so 0x1a2b reads 00001a2b; with the closing NUL that takes 9 of the
    // 16 bytes.
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(crc));
    return text;
}

void writeHeld(JsonWriter& json, const proto::PackageIdentity& held, bool readWhole) {
    json.beginObject();
    json.key("prompts").value(promptCount(held));
    json.key("bytes").value(static_cast<uint64_t>(held.total));
    json.key("crc32").value(crcText(held.crc));
    json.key("readWhole").value(readWhole);
    json.key("slots").beginArray();
    for (int k = 0; k < proto::wavepkg::kSlotCount; ++k) {
        // Absent slots are skipped, not renumbered: with only the first and third present, the
        // array holds slots 1 and 3.
        if (held.header.present[k] == 0) continue;
        json.beginObject();
        json.key("slot").value(k + 1);
        json.key("label").value(kSlotNames[k].label);
        json.key("bytes").value(static_cast<uint64_t>(held.header.length[k]));
        json.key("sha256").value(digestHex(held.digests[k]));
        json.endObject();
    }
    json.endArray().endObject();
}

void writePlan(JsonWriter& json, const WritePlan& plan) {
    json.beginObject();
    json.key("unchanged").value(plan.unchanged);
    json.key("differing").beginArray();
    // The plan's slots count from 0 and index kSlotNames directly; the JSON gives their labels,
    // not numbers.
    for (int slot : plan.differing) json.value(kSlotNames[slot].label);
    json.endArray();
    json.key("heldBytes").value(plan.heldBytes);
    json.key("lineBytes").value(plan.lineBytes);
    json.endObject();
}

}  // namespace

TerminalFacts factsOf(const device::DeviceRecord& record) {
    TerminalFacts facts;
    facts.hwRevision = record.hwRevision();
    facts.hwKind = record.hwKind();
    facts.waveSupport = record.hwWaveSupport();
    facts.offerFeatures = record.offerFeatures();
    return facts;
}

std::string hardwareText(const TerminalFacts& facts) {
    char text[64];
    std::snprintf(text, sizeof text, "hardware 0x%04X, wave support %u",
                  static_cast<unsigned>(facts.hwRevision),
                  static_cast<unsigned>(facts.waveSupport));
    return text;
}

int promptCount(const proto::PackageIdentity& identity) {
    int count = 0;
    // Any nonzero byte counts as one prompt, the same test by which writeHeld lists a slot.
    for (uint8_t present : identity.header.present) count += present != 0 ? 1 : 0;
    return count;
}

std::string heldText(const proto::PackageIdentity& held) {
    const int prompts = promptCount(held);
    return std::to_string(prompts) + (prompts == 1 ? " prompt, " : " prompts, ") +
           std::to_string(held.total) + " bytes, CRC-32 " + crcText(held.crc);
}

void writeFactsMembers(JsonWriter& json, const TerminalFacts& facts) {
    json.key("hardware").beginObject();
    json.key("revision").value(static_cast<uint64_t>(facts.hwRevision));
    json.key("kind").value(static_cast<uint64_t>(facts.hwKind));
    json.key("waveSupport").value(static_cast<uint64_t>(facts.waveSupport));
    json.endObject();
    // readWhole is written only inside heldPackage, so without a held identity it does not show.
    if (facts.held) {
        json.key("heldPackage");
        writeHeld(json, *facts.held, facts.readWhole);
    }
    if (!facts.label.empty()) json.key("packageName").value(facts.label);
    if (facts.plan) {
        json.key("plan");
        writePlan(json, *facts.plan);
    }
}

}  // namespace tavctl
