// The write offer: a begin that also names the new package's layout and each
// slot's digest, so that the terminal can say which parts it already holds
// and only the others travel. Shared by the library, which offers and sends
// the rest, and the terminal, which builds the package from both.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "messages.h"
#include "sha256_digest.h"
#include "wave_package.h"

namespace proto {

// Features an offer can carry; the terminal accepts those it takes.
constexpr uint16_t kFeatureHeldSlots = 0x0001;
constexpr uint16_t kFeatureZlib = 0x0002;  // the stream travels deflated (zlib_stream.h)
// The terminal keeps what a broken write of the same offer received, and
// the reply says how much of the stream that is.
constexpr uint16_t kFeatureResume = 0x0004;
// Each part of the stream travels coded on its own, a slot's samples as
// audio where that is smaller (part_coding.h); taken, it stands in for zlib.
constexpr uint16_t kFeatureAudio = 0x0008;
constexpr uint16_t kKnownFeatures =
    kFeatureHeldSlots | kFeatureZlib | kFeatureResume | kFeatureAudio;

// A terminal that takes offers states the features it takes in its device
// record (u16 here; terminals before offers leave these bytes 0), so that a
// library that has read the record offers nothing to one that takes none:
// that terminal sees exactly the plain write.
constexpr size_t kRecordOfferFeaturesAt = 43;
// The features a device record states; 0 for one too short to state them.
uint16_t statedOfferFeatures(const std::vector<uint8_t>& record);

// Held parts: bit K for slot K's block, this bit for the header.
constexpr uint8_t kHeldHeader = 0x40;

using SlotDigests = std::array<Sha256Digest, proto::wavepkg::kSlotCount>;

struct WriteOffer {
    WriteBegin begin;
    uint16_t features = 0;
    uint32_t packageCrc = 0;
    proto::wavepkg::Header header;
    SlotDigests digests{};  // zeros for an absent slot
};

// The begin reply to an offer when it is ok; any other status travels as a
// plain status reply.
struct OfferReply {
    uint32_t window = 0;
    uint16_t features = 0;
    uint8_t held = 0;
    // Bytes of the stream as it travels (compressed or not) the terminal
    // already has from a broken write of this offer; only with resume taken.
    uint32_t resumeFrom = 0;
};

constexpr size_t kWriteOfferSize = 226;
constexpr size_t kOfferReplySize = 9;
constexpr size_t kResumingReplySize = kOfferReplySize + 4;

std::vector<uint8_t> encode(const WriteOffer& message);
std::vector<uint8_t> encode(const OfferReply& message);
bool decode(const std::vector<uint8_t>& payload, WriteOffer& out);
// Only an ok reply of its exact length decodes: the resume offset is there
// exactly when the resume feature is taken.
bool decode(const std::vector<uint8_t>& payload, OfferReply& out);

// The digest of each present slot's block of a well-formed package; false
// when the system's SHA-256 fails.
bool slotDigests(const uint8_t* package, size_t size, SlotDigests& out);

// True when the reply could answer this offer: only offered features, held
// parts only with held slots accepted, and only parts the package has.
bool answersOffer(const WriteOffer& offer, const OfferReply& reply);

// One part of a package in the order it is laid out: the header or a present
// slot's block, with the bit that marks it held.
struct PackagePart {
    uint32_t offset = 0;
    uint32_t length = 0;
    uint8_t heldBit = 0;
};

std::vector<PackagePart> packageParts(const proto::wavepkg::Header& header);

// What an offered write sends: the parts not held, back to back.
uint32_t streamLength(const proto::wavepkg::Header& header, uint8_t held);
std::vector<uint8_t> streamOf(const uint8_t* package, uint8_t held);
// The lengths of the parts that stream holds, in its order.
std::vector<uint32_t> streamPartLengths(const proto::wavepkg::Header& header, uint8_t held);
// That stream as it travels under the features the terminal took: coded
// part by part with audio, else deflated with zlib, else as it is; an empty
// stream stays empty. Empty too when zlib fails.
std::vector<uint8_t> streamAsSent(std::vector<uint8_t> stream, uint16_t taken,
                                  const proto::wavepkg::Header& header, uint8_t held);

}  // namespace proto
