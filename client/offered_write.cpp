// The write offer (docs/protocol.md, "Write offer"): the begin names the
// package's layout and each slot's digest, the terminal answers which parts it
// holds and how much of the rest a broken write of the same offer left it,
// and only what it lacks goes out.
#include <algorithm>
#include <utility>
#include <vector>

#include "client_session.h"
#include "write_offer.h"

namespace proto::client {
namespace {

bool makeOffer(const WriteBegin& begin, const uint8_t* data, uint32_t crc, WriteOffer& offer) {
    offer.begin = begin;
    offer.features = kKnownFeatures;
    offer.packageCrc = crc;
    offer.header = proto::wavepkg::decodeHeader(data);
    return slotDigests(data, begin.total, offer.digests);
}

}  // namespace

// A bad-request answer is an older terminal's to a begin it cannot read: the
// caller writes plainly. A mismatch at the end means the terminal built
// another package from what it held: the caller writes the whole package.
long ClientSession::writeOffered(const WriteBegin& begin, const uint8_t* data, uint32_t blockSize,
                                 uint16_t* status, unsigned timeoutMs, const ProgressFn& progress,
                                 OfferOutcome& outcome) {
    outcome = OfferOutcome::Done;
    WriteOffer offer;
    if (!makeOffer(begin, data, stagedCrc_, offer)) {
        outcome = OfferOutcome::SendWhole;
        return ZQ_ERR_ARGUMENT;
    }
    const uint32_t transfer = nextSequence_;
    Frame frame;
    long result = exchange(FrameType::WriteBegin, encode(offer), timeoutMs, frame, status);
    if (result != ZQ_OK) return result;
    OfferReply reply;
    StatusReply refusal;
    if (decode(frame.payload, reply)) {
        if (!answersOffer(offer, reply)) return ZQ_ERR_BAD_REPLY;
    } else if (decode(frame.payload, refusal) &&
               refusal.status != static_cast<uint16_t>(Status::Ok)) {
        if (status) *status = refusal.status;
        if (refusal.status == static_cast<uint16_t>(Status::BadRequest)) {
            outcome = OfferOutcome::OlderTerminal;
        }
        return refusalResult(refusal.status);
    } else {
        return ZQ_ERR_BAD_REPLY;
    }
    std::vector<uint8_t> stream = streamOf(data, reply.held);
    const uint32_t heldBytes = begin.total - static_cast<uint32_t>(stream.size());
    const uint64_t streamBytes = stream.size();
    if (!stream.empty()) {
        stream = streamAsSent(std::move(stream), reply.features, offer.header, reply.held);
        if (stream.empty()) return ZQ_ERR_ARGUMENT;
    }
    // A terminal cannot have more of the stream than there is.
    if (reply.resumeFrom > stream.size()) return ZQ_ERR_BAD_REPLY;
    // Acknowledged bytes of a compressed stream count in proportion.
    const uint64_t wireBytes = std::max<uint64_t>(stream.size(), 1);
    const ProgressFn counted = [&progress, heldBytes, &begin, streamBytes, wireBytes](
                                   uint32_t acked, uint32_t) {
        if (progress) {
            progress(heldBytes + static_cast<uint32_t>(acked * streamBytes / wireBytes),
                     begin.total);
        }
    };
    result = sendStream(transfer, begin, reply.window, stream.data(),
                        static_cast<uint32_t>(stream.size()), reply.resumeFrom, blockSize, status,
                        timeoutMs, counted);
    if (result != ZQ_OK) return result;
    uint16_t word = 0;
    result = endWrite(begin.total, &word, timeoutMs);
    if (status) *status = word;
    if (result == ZQ_ERR_REFUSED && word == static_cast<uint16_t>(Status::Mismatch)) {
        outcome = OfferOutcome::SendWhole;
    }
    return result;
}

}  // namespace proto::client
