// The terminal's side of the write offer: which parts of its committed
// package it holds, the stream it then takes (compressed, resumed from a
// broken write of the same offer), and the package it builds from both.
#include <algorithm>
#include <utility>
#include <vector>

#include "byte_order.h"
#include "crc32.h"
#include "package_identity.h"
#include "part_coding.h"
#include "terminal.h"
#include "zlib_stream.h"

namespace termsim {

// The stream an offered write sends: the parts not held, compressed when the
// terminal takes that, and only from where a broken write of it stopped.
proto::OfferReply Terminal::stageOffer(const proto::WriteOffer& offer, uint32_t window) {
    const proto::WriteBegin& request = offer.begin;
    proto::OfferReply reply;
    reply.window = window;
    reply.features = offer.features & proto::kKnownFeatures & device_.offerFeatures;
    reply.held = (reply.features & proto::kFeatureHeldSlots) != 0 ? heldParts(offer) : 0;
    staging_.offered = true;
    staging_.held = reply.held;
    staging_.packageCrc = offer.packageCrc;
    staging_.header = offer.header;
    staging_.digests = offer.digests;
    staging_.streamLength = proto::streamLength(offer.header, reply.held);
    staging_.heldBytes = request.total - staging_.streamLength;
    // Nothing to send is sent as nothing, compressed or not.
    // Audio coding, taken, stands in for zlib.
    staging_.partCoded = (reply.features & proto::kFeatureAudio) != 0 && staging_.streamLength != 0;
    staging_.compressed = staging_.partCoded || ((reply.features & proto::kFeatureZlib) != 0 &&
                                                 staging_.streamLength != 0);
    staging_.total = staging_.streamLength;
    if (staging_.partCoded) {
        staging_.parts = proto::streamPartLengths(offer.header, reply.held);
        staging_.total = proto::codedPartsBound(staging_.parts);
    } else if (staging_.compressed) {
        staging_.total = proto::deflatedBound(staging_.streamLength);
    }
    staging_.data.assign(staging_.total, 0);
    staging_.have.assign(staging_.total, false);
    if ((reply.features & proto::kFeatureResume) != 0) reply.resumeFrom = resumeKept(offer, reply);
    return reply;
}

// The offer with its block size left out (a write may be resumed with
// another) and the answer's features and held parts make the stream: the
// same key, the same bytes.
uint32_t Terminal::resumeKept(const proto::WriteOffer& offer, const proto::OfferReply& reply) {
    proto::WriteOffer sameStream = offer;
    sameStream.begin.blockSize = 0;
    std::vector<uint8_t> key = proto::encode(sameStream);
    key.push_back(static_cast<uint8_t>(reply.features));
    key.push_back(reply.held);
    const std::vector<uint8_t> kept = kept_.take(key, KeptWrite::Clock::now());
    staging_.resumeKey = std::move(key);
    if (kept.empty() || kept.size() > staging_.total) return 0;
    restoreReceived(kept);
    return staging_.resumed;
}

// The write goes on from where the broken one stopped, which need not be
// where a block of this write's size would start.
void Terminal::restoreReceived(const std::vector<uint8_t>& kept) {
    std::copy(kept.begin(), kept.end(), staging_.data.begin());
    std::fill_n(staging_.have.begin(), kept.size(), true);
    staging_.resumed = staging_.received = staging_.firstMissing =
        static_cast<uint32_t>(kept.size());
    staging_.anyBlockSize = true;
}

// The parts of the offered package that the committed one has with the same
// bytes (package_identity.h), and with the fault every slot offered.
uint8_t Terminal::heldParts(const proto::WriteOffer& offer) const {
    proto::PackageIdentity mine;
    if (!proto::identityOf(committed_.data(), committed_.size(), mine)) return 0;
    uint8_t held = proto::heldParts(mine, proto::offeredIdentity(offer));
    for (int k = 0; k < proto::wavepkg::kSlotCount && faults_.claimHeld; ++k) {
        if (offer.header.present[k] != 0) held |= static_cast<uint8_t>(1u << k);
    }
    return held;
}

// The committed package's header or slot block for a held part, cut or
// padded with zeros to `length` (they differ only for a claimed slot; one
// the committed package lacks is all zeros).
std::vector<uint8_t> Terminal::committedPart(uint8_t heldBit, uint32_t length) const {
    std::vector<uint8_t> part(length, 0);
    for (const proto::PackagePart& own :
         proto::packageParts(proto::wavepkg::decodeHeader(committed_.data()))) {
        if (own.heldBit != heldBit) continue;
        std::copy_n(committed_.begin() + own.offset, std::min(own.length, length), part.begin());
    }
    return part;
}

// A compressed stream has arrived once its length field and as many bytes
// as it states have, without a gap and nothing beyond; a part-coded one once
// its pieces have, or once what came cannot be its pieces (a mismatch).
bool Terminal::allDataArrived() const {
    if (!staging_.compressed) return staging_.received == staging_.total;
    if (staging_.partCoded) {
        return staging_.received == staging_.firstMissing &&
               proto::piecesArrival(staging_.data.data(), staging_.firstMissing, staging_.parts) !=
                   proto::PiecesArrival::Lacking;
    }
    constexpr uint32_t kLengthField = 4;
    return staging_.received >= kLengthField && staging_.received == staging_.firstMissing &&
           proto::getU32(staging_.data.data()) == staging_.received - kLengthField;
}

// The stream inflated (or each part decoded) into exactly its length:
// output that would run past it, or stop short, is no stream of this write.
bool Terminal::inflateReceived() {
    if (!staging_.compressed) return true;
    const std::vector<uint8_t> wire(staging_.data.begin(),
                                    staging_.data.begin() + staging_.received);
    std::vector<uint8_t> stream;
    const bool decoded = staging_.partCoded
                             ? proto::decodeParts(wire.data(), wire.size(), staging_.parts, stream)
                             : proto::inflateStream(wire, staging_.streamLength, stream);
    if (!decoded) return false;
    staging_.data = std::move(stream);
    staging_.total = staging_.streamLength;
    return true;
}

// Whether `package` is the one offered: its header, and each present slot's
// SHA-256. A CRC-32 alone proves nothing against a sender who chose the
// bytes: any prefix can be given any CRC-32, so kept bytes of a broken write
// (sent by anyone on the network) could otherwise make other audio pass.
bool Terminal::isOfferedPackage(const std::vector<uint8_t>& package) const {
    proto::SlotDigests digests;
    if (!proto::slotDigests(package.data(), package.size(), digests)) return false;
    uint8_t offered[proto::wavepkg::kHeaderSize];
    proto::wavepkg::encodeHeader(staging_.header, offered);
    return std::equal(offered, offered + proto::wavepkg::kHeaderSize, package.begin()) &&
           digests == staging_.digests;
}

// The package from the held parts and the stream, in the package's order.
// Only one whose length, CRC-32, header and slot digests are those offered
// is staged.
bool Terminal::buildOfferedPackage() {
    std::vector<uint8_t> package;
    package.reserve(staging_.packageTotal);
    auto stream = staging_.data.begin();
    for (const proto::PackagePart& part : proto::packageParts(staging_.header)) {
        if ((staging_.held & part.heldBit) == 0) {
            package.insert(package.end(), stream, stream + part.length);
            stream += part.length;
            continue;
        }
        const std::vector<uint8_t> held = committedPart(part.heldBit, part.length);
        package.insert(package.end(), held.begin(), held.end());
    }
    if (package.size() != staging_.packageTotal ||
        proto::crc32(package.data(), package.size()) != staging_.packageCrc ||
        !isOfferedPackage(package)) {
        return false;
    }
    staging_.data = std::move(package);
    staging_.total = staging_.packageTotal;
    return true;
}

}  // namespace termsim
