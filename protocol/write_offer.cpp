#include "write_offer.h"

#include <algorithm>

#include "byte_order.h"
#include "part_coding.h"
#include "zlib_stream.h"

namespace proto {
namespace {

constexpr size_t kFeaturesAt = 10;
constexpr size_t kCrcAt = 12;
constexpr size_t kHeaderAt = 16;
constexpr size_t kDigestsAt = kHeaderAt + proto::wavepkg::kHeaderSize;

bool isPresent(const proto::wavepkg::Header& header, int slot) { return header.present[slot] != 0; }

size_t offerReplySize(uint16_t features) {
    return (features & kFeatureResume) != 0 ? kResumingReplySize : kOfferReplySize;
}

}  // namespace

std::vector<uint8_t> encode(const WriteOffer& message) {
    std::vector<uint8_t> out = encode(message.begin);
    out.resize(kWriteOfferSize);
    putU16(&out[kFeaturesAt], message.features);
    putU32(&out[kCrcAt], message.packageCrc);
    proto::wavepkg::encodeHeader(message.header, &out[kHeaderAt]);
    for (int k = 0; k < proto::wavepkg::kSlotCount; ++k) {
        std::copy(message.digests[k].begin(), message.digests[k].end(),
                  out.begin() + kDigestsAt + k * sizeof(Sha256Digest));
    }
    return out;
}

std::vector<uint8_t> encode(const OfferReply& message) {
    std::vector<uint8_t> out(offerReplySize(message.features));
    putU16(&out[0], static_cast<uint16_t>(Status::Ok));
    putU32(&out[2], message.window);
    putU16(&out[6], message.features);
    out[8] = message.held;
    if (out.size() == kResumingReplySize) putU32(&out[kOfferReplySize], message.resumeFrom);
    return out;
}

bool decode(const std::vector<uint8_t>& payload, WriteOffer& out) {
    if (payload.size() != kWriteOfferSize) return false;
    const std::vector<uint8_t> plain(payload.begin(), payload.begin() + kFeaturesAt);
    if (!decode(plain, out.begin)) return false;
    out.features = getU16(&payload[kFeaturesAt]);
    out.packageCrc = getU32(&payload[kCrcAt]);
    out.header = proto::wavepkg::decodeHeader(&payload[kHeaderAt]);
    for (int k = 0; k < proto::wavepkg::kSlotCount; ++k) {
        const auto from = payload.begin() + kDigestsAt + k * sizeof(Sha256Digest);
        std::copy(from, from + sizeof(Sha256Digest), out.digests[k].begin());
    }
    return true;
}

bool decode(const std::vector<uint8_t>& payload, OfferReply& out) {
    // The order matters: the minimum of 9 bytes makes the reads at 0 and 6 valid, and the features
    // at 6 then decide whether 9 or 13 bytes are required.
    if (payload.size() < kOfferReplySize ||
        getU16(&payload[0]) != static_cast<uint16_t>(Status::Ok) ||
        payload.size() != offerReplySize(getU16(&payload[6]))) {
        return false;
    }
    out.window = getU32(&payload[2]);
    out.features = getU16(&payload[6]);
    out.held = payload[8];
    out.resumeFrom = payload.size() == kResumingReplySize ? getU32(&payload[kOfferReplySize]) : 0;
    return true;
}

uint16_t statedOfferFeatures(const std::vector<uint8_t>& record) {
    if (record.size() < kRecordOfferFeaturesAt + 2) return 0;
    return getU16(&record[kRecordOfferFeaturesAt]);
}

bool slotDigests(const uint8_t* package, size_t size, SlotDigests& out) {
    if (!proto::wavepkg::isWellFormed(package, size)) return false;
    const proto::wavepkg::Header header = proto::wavepkg::decodeHeader(package);
    out = SlotDigests{};
    for (int k = 0; k < proto::wavepkg::kSlotCount; ++k) {
        if (!isPresent(header, k)) continue;
        if (!sha256Digest(package + proto::wavepkg::blockOffset(header, k), header.length[k],
                          out[k])) {
            return false;
        }
    }
    return true;
}

bool answersOffer(const WriteOffer& offer, const OfferReply& reply) {
    if ((reply.features & ~offer.features) != 0) return false;
    if (reply.held == 0) return true;
    if ((reply.features & kFeatureHeldSlots) == 0) return false;
    // With slots 0 and 2 present the possible bits are 0x40 | 0x01 | 0x04 = 0x45, so a reply
    // holding 0x02, slot 1, is rejected.
    uint8_t possible = 0;
    for (const PackagePart& part : packageParts(offer.header)) possible |= part.heldBit;
    return (reply.held & ~possible) == 0;
}

std::vector<PackagePart> packageParts(const proto::wavepkg::Header& header) {
    std::vector<PackagePart> parts;
    parts.push_back({0, proto::wavepkg::kHeaderSize, kHeldHeader});
    for (int k = 0; k < proto::wavepkg::kSlotCount; ++k) {
        if (!isPresent(header, k)) continue;
        parts.push_back({proto::wavepkg::blockOffset(header, k), header.length[k],
                         static_cast<uint8_t>(1u << k)});
    }
    return parts;
}

uint32_t streamLength(const proto::wavepkg::Header& header, uint8_t held) {
    uint32_t length = 0;
    for (const PackagePart& part : packageParts(header)) {
        if ((held & part.heldBit) == 0) length += part.length;
    }
    return length;
}

std::vector<uint32_t> streamPartLengths(const proto::wavepkg::Header& header, uint8_t held) {
    std::vector<uint32_t> lengths;
    for (const PackagePart& part : packageParts(header)) {
        if ((held & part.heldBit) == 0) lengths.push_back(part.length);
    }
    return lengths;
}

std::vector<uint8_t> streamOf(const uint8_t* package, uint8_t held) {
    std::vector<uint8_t> stream;
    for (const PackagePart& part : packageParts(proto::wavepkg::decodeHeader(package))) {
        if ((held & part.heldBit) != 0) continue;
        stream.insert(stream.end(), package + part.offset, package + part.offset + part.length);
    }
    return stream;
}

}  // namespace proto

namespace proto {

std::vector<uint8_t> streamAsSent(std::vector<uint8_t> stream, uint16_t taken,
                                  const proto::wavepkg::Header& header, uint8_t held) {
    if (stream.empty()) return stream;
    if ((taken & kFeatureAudio) != 0) return codeParts(stream, streamPartLengths(header, held));
    if ((taken & kFeatureZlib) != 0) return deflateStream(stream);
    return stream;
}

}  // namespace proto
