/*
 * Builds, encodes, compares and checks the 218-byte identity of a package. An identity comes from
 * package bytes, from a write offer, from the wire or as that of the empty package, and is then
 * used the same way whatever its source. The byte form is laid out in one pair of functions, which
 * the reply coding and the equality test both go through. Decoding alone judges nothing, so the
 * reply decoder runs the plausibility check before it accepts an identity.
 */
#include "package_identity.h"

#include <algorithm>
#include <iterator>

#include "byte_order.h"
#include "crc32.h"

namespace proto {
namespace {

constexpr size_t kCrcAt = 4;
constexpr size_t kHeaderAt = 8;
// 8 + 18 = 26, so slot k's digest starts at 26 + 32 * k and the last one ends at 218.
constexpr size_t kDigestsAt = kHeaderAt + proto::wavepkg::kHeaderSize;
constexpr size_t kStatusSize = 2;

bool isOk(uint16_t status) { return status == static_cast<uint16_t>(Status::Ok); }

}  // namespace

bool statesIdentityRead(const uint8_t* record, size_t size) {
    // The size test comes first and guards the read: a record needs at least 47 bytes to have a
    // byte 46. Other bits in that byte are ignored.
    return size > kRecordReadFeaturesAt &&
           (record[kRecordReadFeaturesAt] & kReadsPackageIdentity) != 0;
}

bool statesIdentityRead(const std::vector<uint8_t>& record) {
    return statesIdentityRead(record.data(), record.size());
}

// Compares the encoded bytes, so every field that travels counts, the header's flags and lengths
// included.
bool PackageIdentity::operator==(const PackageIdentity& other) const {
    uint8_t mine[kPackageIdentitySize];
    uint8_t theirs[kPackageIdentitySize];
    encodeIdentity(*this, mine);
    encodeIdentity(other, theirs);
    return std::equal(mine, mine + kPackageIdentitySize, theirs);
}

void encodeIdentity(const PackageIdentity& identity, uint8_t* out) {
    putU32(out, identity.total);
    putU32(out + kCrcAt, identity.crc);
    proto::wavepkg::encodeHeader(identity.header, out + kHeaderAt);
    for (int k = 0; k < proto::wavepkg::kSlotCount; ++k) {
        std::copy(identity.digests[k].begin(), identity.digests[k].end(),
                  out + kDigestsAt + k * sizeof(Sha256Digest));
    }
}

PackageIdentity decodeIdentity(const uint8_t* in) {
    PackageIdentity identity;
    identity.total = getU32(in);
    identity.crc = getU32(in + kCrcAt);
    identity.header = proto::wavepkg::decodeHeader(in + kHeaderAt);
    for (int k = 0; k < proto::wavepkg::kSlotCount; ++k) {
        const uint8_t* digest = in + kDigestsAt + k * sizeof(Sha256Digest);
        std::copy(digest, digest + sizeof(Sha256Digest), identity.digests[k].begin());
    }
    return identity;
}

// The digest of a present slot can't be judged without its block, so only absent slots are
// checked, for zeros.
bool isPossibleIdentity(const PackageIdentity& identity) {
    if (!proto::wavepkg::isWellFormedHeader(identity.header, identity.total)) return false;
    for (int k = 0; k < proto::wavepkg::kSlotCount; ++k) {
        if (identity.header.present[k] == 0 && identity.digests[k] != Sha256Digest{}) return false;
    }
    return true;
}

// The digests come first because their failure ends the call: total, CRC-32 and header of `out`
// are then left as they were. The header is read only once that step has succeeded.
bool identityOf(const uint8_t* package, size_t size, PackageIdentity& out) {
    if (!slotDigests(package, size, out.digests)) return false;
    out.total = static_cast<uint32_t>(size);
    out.crc = crc32(package, size);
    out.header = proto::wavepkg::decodeHeader(package);
    return true;
}

PackageIdentity offeredIdentity(const WriteOffer& offer) {
    PackageIdentity identity;
    identity.total = offer.begin.total;
    identity.crc = offer.packageCrc;
    identity.header = offer.header;
    identity.digests = offer.digests;
    return identity;
}

// Header and digests keep their zero defaults, which match the 18 zero bytes the CRC-32 is taken
// over.
PackageIdentity emptyPackageIdentity() {
    const uint8_t empty[proto::wavepkg::kHeaderSize] = {};
    PackageIdentity identity;
    identity.total = proto::wavepkg::kHeaderSize;
    identity.crc = crc32(empty, sizeof empty);
    return identity;
}

bool holdsNoPrompt(const PackageIdentity& identity) {
    return std::all_of(std::begin(identity.header.present), std::end(identity.header.present),
                       [](uint8_t present) { return present == 0; });
}

// Slots are judged one by one, so a changed header doesn't stop unchanged slots from counting. If
// only slots 0 and 2 match, the result is 1 | 4 = 5.
uint8_t heldParts(const PackageIdentity& committed, const PackageIdentity& offered) {
    uint8_t mine[proto::wavepkg::kHeaderSize];
    uint8_t theirs[proto::wavepkg::kHeaderSize];
    proto::wavepkg::encodeHeader(committed.header, mine);
    proto::wavepkg::encodeHeader(offered.header, theirs);
    uint8_t held = std::equal(mine, mine + proto::wavepkg::kHeaderSize, theirs) ? kHeldHeader : 0;
    for (int k = 0; k < proto::wavepkg::kSlotCount; ++k) {
        // Both presence tests are needed: two absent slots have equal lengths and digests and
        // would otherwise count as held.
        const bool same = offered.header.present[k] != 0 && committed.header.present[k] != 0 &&
                          committed.header.length[k] == offered.header.length[k] &&
                          committed.digests[k] == offered.digests[k];
        if (same) held |= static_cast<uint8_t>(1u << k);
    }
    return held;
}

std::vector<uint8_t> encode(const IdentityReadRequest& message) {
    std::vector<uint8_t> out(kIdentityReadRequestSize);
    putU32(&out[0], message.kind);
    putU32(&out[4], message.capacity);
    putU32(&out[8], message.offset);
    putU32(&out[12], message.flags);
    return out;
}

// 220 bytes when ok, 2 otherwise; the identity of a refusal is not sent.
std::vector<uint8_t> encode(const IdentityReadReply& message) {
    std::vector<uint8_t> out(kStatusSize + (isOk(message.status) ? kPackageIdentitySize : 0));
    putU16(&out[0], message.status);
    if (isOk(message.status)) encodeIdentity(message.identity, &out[kStatusSize]);
    return out;
}

// Only the size is checked here; judging kind, capacity, offset and flags is left to the caller.
bool decode(const std::vector<uint8_t>& payload, IdentityReadRequest& out) {
    if (payload.size() != kIdentityReadRequestSize) return false;
    out.kind = getU32(&payload[0]);
    out.capacity = getU32(&payload[4]);
    out.offset = getU32(&payload[8]);
    out.flags = getU32(&payload[12]);
    return true;
}

bool decode(const std::vector<uint8_t>& payload, IdentityReadReply& out) {
    if (payload.size() < kStatusSize) return false;
    out.status = getU16(&payload[0]);
    // Cleared first, so that a refusal leaves no identity from an earlier use of `out`.
    out.identity = PackageIdentity();
    if (!isOk(out.status)) return payload.size() == kStatusSize;
    if (payload.size() != kStatusSize + kPackageIdentitySize) return false;
    out.identity = decodeIdentity(&payload[kStatusSize]);
    return isPossibleIdentity(out.identity);
}

}  // namespace proto
