// The identity of the package a terminal has committed: its length, CRC-32,
// header and each slot's SHA-256, the fields a write offer names of the
// package it brings (write_offer.h), asked the other way. One round trip
// tells which package a terminal holds, and what a write would send it,
// where reading the package back takes up to a block per round trip.
//
// The request is a piece read of the package (kind 25) with flags: a read
// request of 16 bytes, which a terminal from before it takes for a malformed
// one and answers with bad-request. A terminal states in its device record
// that it answers it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "messages.h"
#include "wave_package.h"
#include "write_offer.h"

namespace proto {

// The device record's byte of read features; 0 on a terminal from before them.
constexpr size_t kRecordReadFeaturesAt = 46;
constexpr uint8_t kReadsPackageIdentity = 0x01;  // it answers the identity read

// Whether a device record states that the terminal answers the identity read;
// false for one too short to state it.
bool statesIdentityRead(const std::vector<uint8_t>& record);
bool statesIdentityRead(const uint8_t* record, size_t size);

struct PackageIdentity {
    uint32_t total = 0;  // the package's length, its header included
    uint32_t crc = 0;
    proto::wavepkg::Header header;
    SlotDigests digests{};  // zeros for an absent slot

    bool operator==(const PackageIdentity& other) const;
    bool operator!=(const PackageIdentity& other) const { return !(*this == other); }
};

// On the wire and in the library's buffer: total u32, CRC-32 u32, the header
// (18 bytes), six SHA-256 digests.
constexpr size_t kPackageIdentitySize = 8 + proto::wavepkg::kHeaderSize + 6 * sizeof(Sha256Digest);

void encodeIdentity(const PackageIdentity& identity, uint8_t* out);  // kPackageIdentitySize bytes
PackageIdentity decodeIdentity(const uint8_t* in);

// An identity a package can have: a well-formed header whose lengths add up
// to the total, and zeros for the digest of every absent slot.
bool isPossibleIdentity(const PackageIdentity& identity);

// The identity of a well-formed package; false for another, or when the
// system's SHA-256 fails.
bool identityOf(const uint8_t* package, size_t size, PackageIdentity& out);

// The identity of the package `offer` brings.
PackageIdentity offeredIdentity(const WriteOffer& offer);

// The identity of what a terminal that holds nothing answers for: the empty
// package, six absent slots (18 zero bytes).
PackageIdentity emptyPackageIdentity();

// No slot of the package is present: the empty package, as a terminal that
// holds none answers for.
bool holdsNoPrompt(const PackageIdentity& identity);

// The parts of the `offered` package a terminal that has committed
// `committed` holds: the header when the two start with the same 18 bytes,
// and slot K when both have it present with a block of the same length and
// SHA-256 (write_offer.h's held bits).
uint8_t heldParts(const PackageIdentity& committed, const PackageIdentity& offered);

// The flag of a piece read that asks for the identity in place of a piece.
constexpr uint32_t kReadIdentity = 0x00000001;

// kind 25, capacity the identity's size, offset 0, flags kReadIdentity; a
// terminal answers another capacity, offset or flags with bad-request.
struct IdentityReadRequest {
    uint32_t kind = kDataWavePackage;
    uint32_t capacity = static_cast<uint32_t>(kPackageIdentitySize);
    uint32_t offset = 0;
    uint32_t flags = kReadIdentity;
};

// A read reply: the status and, when it is ok, the identity.
struct IdentityReadReply {
    uint16_t status = 0;
    PackageIdentity identity;
};

constexpr size_t kIdentityReadRequestSize = 16;

std::vector<uint8_t> encode(const IdentityReadRequest& message);
std::vector<uint8_t> encode(const IdentityReadReply& message);
// Exactly 16 bytes.
bool decode(const std::vector<uint8_t>& payload, IdentityReadRequest& out);
// A refusal is the status alone; an ok reply is the status and an identity
// a package can have (isPossibleIdentity), nothing more or less.
bool decode(const std::vector<uint8_t>& payload, IdentityReadReply& out);

}  // namespace proto
