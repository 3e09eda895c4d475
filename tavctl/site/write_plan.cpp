/*
 * Works out ahead of a write what it would send, and words that for the operator. planWrite
 * compares the identity the terminal named with that of the package, cuts out the parts the
 * terminal can keep and measures the rest as coded for the line. lineBytesAt and the text
 * functions only read the finished plan.
 */
#include "write_plan.h"

#include <algorithm>
#include <cstdio>

#include "slot_names.h"
#include "write_offer.h"

namespace tavctl {
namespace {

// Which slots the two packages have otherwise: present in one only, or
// present in both with another block.
std::vector<int> differingSlots(const proto::PackageIdentity& held,
                                const proto::PackageIdentity& wanted, uint8_t heldParts) {
    std::vector<int> slots;
    for (int k = 0; k < proto::wavepkg::kSlotCount; ++k) {
        const bool inHeld = held.header.present[k] != 0;
        const bool inWanted = wanted.header.present[k] != 0;
        // Bit k of heldParts stands for slot k, so slot 2 is tested with 4. A slot only the held
        // package has is not kept: the write takes its prompt away.
        const bool kept = inWanted && (heldParts & (1u << k)) != 0;
        if ((inHeld || inWanted) && !kept) slots.push_back(k);
    }
    return slots;
}

}  // namespace

WritePlan planWrite(const proto::PackageIdentity& held, const std::vector<uint8_t>& package,
                    uint16_t offerFeatures) {
    WritePlan plan;
    plan.packageBytes = package.size();
    proto::PackageIdentity wanted;
    if (!proto::identityOf(package.data(), package.size(), wanted)) {
        // Without an identity there is nothing to compare, so the plan counts the whole package,
        // uncoded, with no slot listed as differing.
        plan.streamBytes = plan.lineBytes = package.size();
        return plan;
    }
    plan.unchanged = held == wanted;
    plan.differing = differingSlots(held, wanted, proto::heldParts(held, wanted));
    // The library offers every feature it knows; the terminal takes those it states.
    const uint16_t taken = offerFeatures & proto::kKnownFeatures;
    // Held parts shorten the stream only if the terminal takes that feature. The differing slots
    // above do not depend on it: a terminal without it can differ in one prompt and still be sent
    // everything.
    const uint8_t parts =
        (taken & proto::kFeatureHeldSlots) != 0 ? proto::heldParts(held, wanted) : 0;
    const std::vector<uint8_t> stream = proto::streamOf(package.data(), parts);
    plan.streamBytes = stream.size();
    plan.heldBytes = package.size() - stream.size();
    plan.lineBytes = proto::streamAsSent(stream, taken, wanted.header, parts).size();
    return plan;
}

uint64_t lineBytesAt(const WritePlan* plan, uint64_t packageBytes, int percent) {
    const uint64_t share = static_cast<uint64_t>(std::clamp(percent, 0, 100));
    if (plan == nullptr) return packageBytes * share / 100;
    if (plan->streamBytes == 0) return 0;
    // With a package of 1000 bytes, 400 held, 600 streamed and 300 on the line, 70 percent covers
    // 700, of which 300 were streamed, giving 300 * 300 / 600 = 150. Up to 40 percent the result
    // is 0.
    const uint64_t covered = plan->packageBytes * share / 100;
    const uint64_t streamed = covered > plan->heldBytes ? covered - plan->heldBytes : 0;
    return std::min(plan->lineBytes, streamed * plan->lineBytes / plan->streamBytes);
}

std::string differingText(const WritePlan& plan) {
    if (plan.differing.empty()) return "no prompt";
    std::string text;
    for (int slot : plan.differing) {
        text += (text.empty() ? "" : ", ") + std::string(kSlotNames[slot].label);
    }
    return text;
}

std::string byteText(uint64_t bytes) {
    if (bytes < 1000) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    char text[32];
    std::snprintf(text, sizeof text, "%.1f kB", static_cast<double>(bytes) / 1000.0);
    return text;
}

std::string lineText(const WritePlan& plan, double lineSeconds) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", lineSeconds);
    return byteText(plan.lineBytes) + ", about " + seconds + " s on its line";
}

std::string sendText(const WritePlan& plan, double lineSeconds) {
    return "a write sends " + lineText(plan, lineSeconds);
}

}  // namespace tavctl
