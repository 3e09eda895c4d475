/*
 * Plays the terminal's side of the protocol without doing any I/O or reading a clock. received()
 * decodes the client's bytes and passes requests to answer() until one of the chosen type arrives;
 * that one and those after it are only recorded. From then on due() yields one piece of output per
 * period, built from the recorded requests and the last honest answer. The caller passes in the
 * time, waits with the help of nextOutput() and finishesAt(), and closes the link itself once
 * finished() is true, since due() does not stop on its own.
 */
#include "hostile_peer.h"

#include "messages.h"
#include "package_identity.h"
#include "write_offer.h"

namespace hostile {
namespace {

using proto::FrameType;

struct ModeName {
    Mode mode;
    const char* name;
};

// Parsing and printing both search this table, so a name that is printed can be parsed back.
constexpr ModeName kModeNames[] = {
    {Mode::StraySequence, "stray"},
    {Mode::GarbageByte, "garbage"},
    {Mode::TrickledFrame, "trickle"},
    {Mode::EndlessFrames, "endless"},
};

struct RequestName {
    FrameType type;
    const char* name;
};

constexpr RequestName kRequestNames[] = {
    {FrameType::ReadRequest, "read"}, {FrameType::WriteBegin, "begin"},
    {FrameType::WriteData, "data"},   {FrameType::WriteEnd, "end"},
    {FrameType::Command, "command"},  {FrameType::Disconnect, "disconnect"},
};

constexpr uint8_t kLoneMarkerByte = proto::kMarker0;
// Far from any sequence number the client has used or will use soon.
constexpr uint32_t kStrayDistance = 0x10000;

// The device record a well-behaved terminal answers, cut to the capacity.
std::vector<uint8_t> deviceRecord(uint32_t capacity) {
    // Numbers are stored low byte first, and fields not set here stay zero.
    std::vector<uint8_t> record(proto::kDeviceRecordSize, 0);
    record[0] = 0x02;  // hwRevision 0x0102
    record[1] = 0x01;
    record[12] = 0x01;  // hwKind 0x0101
    record[13] = 0x01;
    record[42] = 2;  // hwWaveSupport
    // Only shortens: a capacity above the record size adds no padding.
    if (capacity < record.size()) record.resize(capacity);
    return record;
}

std::vector<uint8_t> okStatus(uint32_t value = 0) {
    proto::StatusReply reply;
    reply.value = value;
    return proto::encode(reply);
}

std::vector<uint8_t> okAck(uint32_t offset, uint32_t contiguous) {
    proto::DataAck ack;
    ack.offset = offset;
    ack.contiguous = contiguous;
    return proto::encode(ack);
}

// An offer is taken as by a terminal that holds nothing, so that all of the
// package comes as data as in a plain write, unless `offerHeld` names what
// it claims to hold or `resumeFrom` how much of the stream it has.
std::vector<uint8_t> beginAnswer(const std::vector<uint8_t>& payload, const Behaviour& behaviour) {
    proto::WriteOffer offer;
    // A begin payload that is not an offer gets the plain status reply instead of an offer reply.
    if (!proto::decode(payload, offer)) return okStatus();
    proto::OfferReply reply;
    // Accepts only features that were offered and are also known here.
    reply.features = offer.features & proto::kKnownFeatures;
    if (behaviour.offerHeld >= 0) reply.held = static_cast<uint8_t>(behaviour.offerHeld);
    reply.resumeFrom = behaviour.offerResumeFrom;
    return proto::encode(reply);
}

std::vector<uint8_t> identityAnswer(const Behaviour& behaviour) {
    // Sent without encoding or checking, so a test can supply a malformed payload too.
    if (!behaviour.identityReply.empty()) return behaviour.identityReply;
    proto::IdentityReadReply reply;
    reply.identity = proto::emptyPackageIdentity();
    return proto::encode(reply);
}

// A well-formed reply payload of the type that answers `request`.

std::vector<uint8_t> plausibleReply(FrameType request, uint32_t offset) {
    // The full device record is used here whatever capacity the request named.
    if (request == FrameType::ReadRequest) {
        proto::ReadReply reply;
        reply.record = deviceRecord(proto::kDeviceRecordSize);
        return proto::encode(reply);
    }
    if (request == FrameType::WriteData) return okAck(offset, 0);
    return okStatus();
}

}  // namespace

// `out` is left untouched when no name matches.
bool parseMode(const std::string& name, Mode& out) {
    for (const ModeName& entry : kModeNames) {
        if (name == entry.name) {
            out = entry.mode;
            return true;
        }
    }
    return false;
}

const char* modeName(Mode mode) {
    for (const ModeName& entry : kModeNames) {
        if (entry.mode == mode) return entry.name;
    }
    return "?";
}

bool parseRequestType(const std::string& name, FrameType& out) {
    for (const RequestName& entry : kRequestNames) {
        if (name == entry.name) {
            out = entry.type;
            return true;
        }
    }
    return false;
}

const char* requestTypeName(FrameType type) {
    for (const RequestName& entry : kRequestNames) {
        if (entry.type == type) return entry.name;
    }
    return "?";
}

std::vector<uint8_t> HostilePeer::received(const uint8_t* data, size_t length,
                                           Clock::time_point now) {
    // The bytes may end inside a frame or hold several; the decoder keeps the remainder for the
    // next call, and the loop runs until it asks for more.
    decoder_.feed(data, length);
    std::vector<uint8_t> out;
    proto::Frame frame;
    for (;;) {
        const proto::DecodeResult result = decoder_.next(frame);
        if (result == proto::DecodeResult::NeedMore) break;
        // Any other result yields no frame to answer, so decoding just goes on with what follows.
        if (result != proto::DecodeResult::FrameReady) continue;
        Request request;
        request.type = frame.type;
        request.sequence = frame.sequence;
        proto::WriteData block;
        if (frame.type == FrameType::WriteData && proto::decode(frame.payload, block)) {
            request.offset = block.offset;
        }
        // Checked before answering, so the triggering request itself gets no honest reply. The
        // `hostile_` test keeps a repeat of that request from restarting the hold or replacing
        // `first_`. Answers to earlier frames in the same bytes are still returned.
        if (!hostile_ && frame.type == behaviour_.at) turnHostile(request, now);
        if (hostile_) {
            latest_ = request;
            continue;
        }
        const std::vector<uint8_t> reply = answer(frame);
        out.insert(out.end(), reply.begin(), reply.end());
    }
    return out;
}

// What a well-behaved terminal answers; every request is taken.
std::vector<uint8_t> HostilePeer::answer(const proto::Frame& request) {
    std::vector<uint8_t> payload;
    switch (request.type) {
        case FrameType::ReadRequest: {
            proto::IdentityReadRequest identity;
            // Identity reads share the frame type of device reads, so the payload is tried as one
            // first.
            if (proto::decode(request.payload, identity)) {
                payload = identityAnswer(behaviour_);
                break;
            }
            proto::ReadRequest read;
            proto::decode(request.payload, read);
            proto::ReadReply reply;
            reply.record = deviceRecord(read.capacity);
            payload = proto::encode(reply);
            break;
        }
        case FrameType::WriteBegin:
            // The count belongs to one write, so a new begin starts it again.
            contiguous_ = 0;
            payload = beginAnswer(request.payload, behaviour_);
            break;
        case FrameType::WriteData: {
            proto::WriteData block;
            if (!proto::decode(request.payload, block)) return {};
            // Only a block that starts exactly at the count moves it. After 0..99 the count is
            // 100; a block at 200 leaves it at 100, a repeat of offset 0 adds nothing, and a
            // 100-byte block at 100 makes it 200. The block at 200 is not remembered and has to
            // come again.
            if (block.offset == contiguous_) contiguous_ += static_cast<uint32_t>(block.length);
            payload = okAck(block.offset, contiguous_);
            break;
        }
        case FrameType::WriteEnd:
            payload = okStatus(contiguous_);
            break;
        case FrameType::Command:
        case FrameType::Disconnect:
            payload = okStatus();
            break;
        default:
            return {};
    }
    // Kept as a complete frame, because endlessFrame() replays it with its old sequence number.
    lastAnswer_ = proto::encodeFrame(proto::replyTypeFor(request.type), request.sequence, payload);
    return lastAnswer_;
}

void HostilePeer::turnHostile(const Request& request, Clock::time_point now) {
    hostile_ = true;
    first_ = request;
    since_ = now;
    // The first hostile output comes one full period after the turn, not at once.
    nextTick_ = now + std::chrono::milliseconds(behaviour_.everyMs);
}

Clock::time_point HostilePeer::nextOutput() const {
    return hostile_ ? nextTick_ : Clock::time_point::max();
}

// Counted from the turn, so further requests do not extend the hold.
Clock::time_point HostilePeer::finishesAt() const {
    return hostile_ ? since_ + std::chrono::milliseconds(behaviour_.holdMs)
                    : Clock::time_point::max();
}

bool HostilePeer::finished(Clock::time_point now) const { return hostile_ && now >= finishesAt(); }

std::vector<uint8_t> HostilePeer::due(Clock::time_point now) {
    std::vector<uint8_t> out;
    // Ticks missed while the link was busy are not made up in a burst.
    if (hostile_ && now >= nextTick_) {
        // With a 1000 ms period, a tick due at 1000 but served at 3500 gives one output, and the
        // next is due at 4500.
        out = nextHostileOutput();
        ++ticks_;
        nextTick_ = now + std::chrono::milliseconds(behaviour_.everyMs);
    }
    return out;
}

std::vector<uint8_t> HostilePeer::nextHostileOutput() {
    switch (behaviour_.mode) {
        case Mode::StraySequence:
            return strayFrame();
        case Mode::GarbageByte:
            return {kLoneMarkerByte};
        case Mode::TrickledFrame:
            return trickledByte();
        case Mode::EndlessFrames:
            return endlessFrame();
    }
    return {};
}

std::vector<uint8_t> HostilePeer::strayFrame() {
    // Adding the tick makes successive frames differ: for request 5 they carry 65541, 65542 and so
    // on. A newer request moves the base.
    return proto::encodeFrame(proto::replyTypeFor(latest_.type),
                              latest_.sequence + kStrayDistance + ticks_,
                              plausibleReply(latest_.type, latest_.offset));
}

// The frame trickled is the reply the client waits for, under its own
// sequence number: only its pace keeps it from being an answer.
std::vector<uint8_t> HostilePeer::trickledByte() {
    // True on the first call as well, when both are zero. A frame already under way keeps the
    // sequence number it was built with, even if a newer request arrives; the next one picks up
    // the latest.
    if (trickled_ >= trickle_.size()) {
        std::vector<uint8_t> payload(proto::kMaxPayload, 0);
        trickle_ = proto::encodeFrame(proto::replyTypeFor(latest_.type), latest_.sequence, payload);
        trickled_ = 0;
    }
    return {trickle_[trickled_++]};
}

// During a write's data the first block's acknowledgement again and again;
// otherwise the last answer given, or one to the request before.
std::vector<uint8_t> HostilePeer::endlessFrame() const {
    // `first_` is used so that later blocks do not change the frame. answer() never ran for a data
    // frame in this case, so the contiguous count is still 0 and the acknowledgement reports no
    // progress.
    if (first_.type == FrameType::WriteData) {
        return proto::encodeFrame(FrameType::DataAck, first_.sequence,
                                  okAck(first_.offset, contiguous_));
    }
    // Empty if the peer turned hostile before answering anything; the frame below then carries the
    // number just before the latest request's.
    if (!lastAnswer_.empty()) return lastAnswer_;
    return proto::encodeFrame(proto::replyTypeFor(latest_.type), latest_.sequence - 1,
                              plausibleReply(latest_.type, latest_.offset));
}

}  // namespace hostile
