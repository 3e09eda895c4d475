#include "terminal.h"

#include <algorithm>
#include <cstring>

#include "byte_order.h"
#include "crc32.h"
#include "status_answer.h"
#include "wave_package.h"

namespace termsim {
namespace {

using proto::Frame;
using proto::FrameType;
using proto::Status;

// The plain begin's fields, of a plain begin or of an offer.
bool decodeBegin(const std::vector<uint8_t>& payload, proto::WriteBegin& out) {
    proto::WriteOffer offer;
    if (!proto::decode(payload, offer)) return proto::decode(payload, out);
    out = offer.begin;
    return true;
}

bool isRequest(FrameType type) {
    switch (type) {
        case FrameType::ReadRequest:
        case FrameType::WriteBegin:
        case FrameType::WriteEnd:
        case FrameType::Command:
        case FrameType::Disconnect:
        case FrameType::KeyHello:
        case FrameType::KeyProof:
            return true;
        default:
            return false;
    }
}

}  // namespace

Terminal::Terminal(const DeviceIdentity& device, const Faults& faults, Store& store,
                   RequestLog& log, const Player& player, std::vector<uint8_t> committed)
    : device_(device),
      faults_(faults),
      store_(store),
      log_(log),
      player_(player),
      committed_(std::move(committed)),
      kept_(std::chrono::seconds(device.resumeKeepSeconds)),
      key_(device.key) {}

void Terminal::onConnected() {
    haveLast_ = false;
    key_.forgetConnection();
}

void Terminal::onDisconnected() {
    abandonWrite();
    staging_ = Staging();
    haveLast_ = false;
    key_.forgetConnection();
}

LinkAction Terminal::onFrame(const Frame& frame, Outbox& out) {
    if (faults_.silent) {
        if (isRequest(frame.type)) {
            LogEntry entry = describe(frame);
            entry.status = "unanswered";
            log_.record(entry);
        }
        return LinkAction::Keep;
    }
    if (frame.type == FrameType::WriteData) return onData(frame, out);
    if (isRequest(frame.type)) return onRequest(frame, out);
    onUnknownFrame(frame, out);
    return LinkAction::Keep;
}

void Terminal::onDamagedFrame(Outbox& out) {
    if (!faults_.silent) sendNotice(0, Status::Damaged, out);
}

void Terminal::onUnknownFrame(const Frame& frame, Outbox& out) {
    if (!faults_.silent) sendNotice(frame.sequence, Status::BadRequest, out);
}

LinkAction Terminal::onRequest(const Frame& frame, Outbox& out) {
    const LinkAction action =
        frame.type == FrameType::Disconnect ? LinkAction::CloseAfterReplies : LinkAction::Keep;
    // The client lost the reply and asks again: answer again, act once.
    if (haveLast_ && frame.sequence == lastSequence_ && frame.type == lastType_) {
        if (!lastMuted_) send(lastReply_, out);
        return action;
    }
    using Handler = std::vector<uint8_t> (Terminal::*)(const Frame&, LogEntry&);
    struct Route {
        FrameType type;
        Handler handler;
    };
    static constexpr Route kRoutes[] = {
        {FrameType::ReadRequest, &Terminal::onRead},
        {FrameType::WriteBegin, &Terminal::onBegin},
        {FrameType::WriteEnd, &Terminal::onEnd},
        {FrameType::Command, &Terminal::onCommand},
        {FrameType::Disconnect, &Terminal::onDisconnect},
        {FrameType::KeyHello, &Terminal::onKeyHello},
        {FrameType::KeyProof, &Terminal::onKeyProof},
    };
    LogEntry entry = describe(frame);
    std::vector<uint8_t> payload;
    counted_ = {};
    for (const Route& route : kRoutes) {
        if (route.type == frame.type) payload = (this->*route.handler)(frame, entry);
    }
    if (!entry.status.empty()) log_.record(entry);
    haveLast_ = true;
    lastType_ = frame.type;
    lastSequence_ = frame.sequence;
    lastReply_ = proto::encodeFrame(proto::replyTypeFor(frame.type), frame.sequence, payload);
    lastMuted_ = mutesCounted();
    if (!lastMuted_) send(lastReply_, out);
    return action;
}

std::vector<uint8_t> Terminal::onRead(const Frame& frame, LogEntry& entry) {
    // A terminal from before the identity read takes it for a malformed read.
    proto::IdentityReadRequest identity;
    if (device_.answersIdentity && proto::decode(frame.payload, identity)) {
        return onIdentityRead(identity, entry);
    }
    proto::BlockReadRequest piece;
    if (proto::decode(frame.payload, piece)) return onBlockRead(piece, entry);
    proto::ReadReply reply;
    proto::ReadRequest request;
    Status status = Status::Ok;
    if (!proto::decode(frame.payload, request)) {
        status = Status::BadRequest;
    } else if (refuses("read", request.kind) || request.kind != proto::kDataDeviceInfo) {
        status = Status::Refused;
    } else {
        reply.record = deviceRecord();
        reply.record.resize(std::min<size_t>(reply.record.size(), request.capacity));
    }
    reply.status = static_cast<uint16_t>(status);
    entry.status = proto::statusName(reply.status);
    return proto::encode(reply);
}

// One piece of the committed package, or of the empty package (six absent
// slots) when nothing is committed. Only the first piece of a read is logged,
// and any piece that is not answered ok.
std::vector<uint8_t> Terminal::onBlockRead(const proto::BlockReadRequest& request,
                                           LogEntry& entry) {
    static const std::vector<uint8_t> kEmptyPackage(proto::wavepkg::kHeaderSize, 0);
    const std::vector<uint8_t>& package = committed_.empty() ? kEmptyPackage : committed_;
    proto::BlockReadReply reply;
    Status status = Status::Ok;
    if (refuses("read", request.kind) || request.kind != proto::kDataWavePackage) {
        status = Status::Refused;
    } else if (lacksKey()) {
        status = Status::KeyNeeded;
    } else if (request.capacity == 0 || request.capacity > proto::kMaxBlockSize ||
               request.offset > package.size()) {
        status = Status::BadRequest;
    } else {
        const size_t count = std::min<size_t>(request.capacity, package.size() - request.offset);
        reply.total = static_cast<uint32_t>(package.size());
        reply.crc = proto::crc32(package.data(), package.size());
        reply.bytes.assign(package.begin() + request.offset,
                           package.begin() + request.offset + count);
    }
    reply.status = static_cast<uint16_t>(status);
    entry.kind = request.kind;
    entry.bytes = reply.total;
    entry.status = proto::statusName(reply.status);
    if (status == Status::Ok && request.offset > 0) entry.status.clear();
    return proto::encode(reply);
}

// The identity of the committed package, or of the empty package when
// nothing is committed, in one answer. It is counted and refused as a read
// of the package is, and logged as a read of its own.
std::vector<uint8_t> Terminal::onIdentityRead(const proto::IdentityReadRequest& request,
                                              LogEntry& entry) {
    proto::IdentityReadReply reply;
    Status status = Status::Ok;
    if (refuses("read", request.kind) || request.kind != proto::kDataWavePackage) {
        status = Status::Refused;
    } else if (lacksKey()) {
        status = Status::KeyNeeded;
    } else if (request.capacity != proto::kPackageIdentitySize || request.offset != 0 ||
               request.flags != proto::kReadIdentity) {
        status = Status::BadRequest;
    } else if (!committed_.empty() &&
               !proto::identityOf(committed_.data(), committed_.size(), reply.identity)) {
        status = Status::Refused;
    } else if (committed_.empty()) {
        reply.identity = proto::emptyPackageIdentity();
    }
    reply.status = static_cast<uint16_t>(status);
    entry.op = "identity";
    entry.kind = request.kind;
    entry.bytes = status == Status::Ok ? reply.identity.total : 0;
    entry.status = proto::statusName(reply.status);
    return proto::encode(reply);
}

// A begin with an offer is a bad request to a terminal that takes none, as
// it was before there were offers.
std::vector<uint8_t> Terminal::onBegin(const Frame& frame, LogEntry& entry) {
    abandonWrite();
    proto::WriteOffer offer;
    const bool offered = device_.takesOffers && proto::decode(frame.payload, offer);
    if (!offered && !proto::decode(frame.payload, offer.begin)) {
        return statusAnswer(entry, Status::BadRequest);
    }
    const proto::WriteBegin& request = offer.begin;
    if (lacksKey()) return statusAnswer(entry, Status::KeyNeeded);
    if (refuses("write", request.kind) || request.kind != proto::kDataWavePackage ||
        request.total > proto::wavepkg::kMaxPackage) {
        return statusAnswer(entry, Status::Refused);
    }
    if (request.blockSize < proto::kMinBlockSize || request.blockSize > proto::kMaxBlockSize ||
        (offered && !proto::wavepkg::isWellFormedHeader(offer.header, request.total))) {
        return statusAnswer(entry, Status::BadRequest);
    }
    stageBegin(frame, request);
    const uint32_t window = proto::encodeWindow(device_.receiveWindow);
    // The write is logged once, when it ends or breaks off.
    std::vector<uint8_t> payload = statusAnswer(entry, Status::Ok, window);
    entry.status.clear();
    if (!offered) return payload;
    return proto::encode(stageOffer(offer, window));
}

void Terminal::stageBegin(const Frame& frame, const proto::WriteBegin& request) {
    staging_ = Staging();
    staging_.active = true;
    staging_.kind = request.kind;
    staging_.total = request.total;
    staging_.packageTotal = request.total;
    staging_.blockSize = request.blockSize;
    staging_.sequence = frame.sequence;
    staging_.data.assign(request.total, 0);
    staging_.have.assign(request.total, false);
    staging_.anyBlockSize = device_.receiveWindow.frames != 0;
    staging_.window = device_.receiveWindow;
    if (!staging_.anyBlockSize) {
        // What every client keeps to without being told.
        staging_.window.frames = proto::kLegacyWindowFrames;
        staging_.window.bytes = proto::kLegacyWindowFrames * request.blockSize;
    }
}

std::vector<uint8_t> Terminal::onEnd(const Frame& frame, LogEntry& entry) {
    proto::WriteEnd request;
    if (!proto::decode(frame.payload, request)) return statusAnswer(entry, Status::BadRequest);
    if (lacksKey()) return statusAnswer(entry, Status::KeyNeeded);
    if (!staging_.active || staging_.ended) return statusAnswer(entry, Status::OutOfSequence);
    describeStaged(entry);
    if (request.total != staging_.packageTotal || !allDataArrived()) {
        staging_ = Staging();
        return statusAnswer(entry, Status::OutOfSequence);
    }
    if (staging_.offered && !(inflateReceived() && buildOfferedPackage())) {
        staging_ = Staging();
        return statusAnswer(entry, Status::Mismatch);
    }
    staging_.ended = true;
    return statusAnswer(entry, Status::Ok, staging_.total);
}

// On a terminal that holds a key every command needs a connection that
// proved it, and comes signed; a write-end's signature covers the digest of
// the package it commits.
std::vector<uint8_t> Terminal::onCommand(const Frame& frame, LogEntry& entry) {
    proto::SignedCommand signedCommand;
    proto::CommandRequest& request = signedCommand.command;
    if (key_.required()) {
        if (!key_.proven()) return statusAnswer(entry, Status::KeyNeeded);
        const Status checked = key_.checkCommand(frame, signedCommand);
        if (checked != Status::Ok) {
            if (request.code == proto::kCommandWriteEnd) staging_ = Staging();
            return statusAnswer(entry, checked);
        }
    } else if (!proto::decode(frame.payload, request)) {
        return statusAnswer(entry, Status::BadRequest);
    }
    if (refuses("command", request.code)) return statusAnswer(entry, Status::Refused);
    switch (request.code) {
        case proto::kCommandWriteEnd:
            return statusAnswer(
                entry,
                commitStaged(request, key_.required() ? &signedCommand.packageDigest : nullptr));
        case proto::kCommandPlayWave:
            if (committed_.empty()) return statusAnswer(entry, Status::Refused);
            entry.played = player_.play(committed_);
            return statusAnswer(entry, Status::Ok);
        case proto::kCommandLinkState:
            return statusAnswer(entry, request.argument <= 1 ? Status::Ok : Status::BadRequest);
        default:
            return statusAnswer(entry, Status::Refused);
    }
}

std::vector<uint8_t> Terminal::onKeyHello(const Frame& frame, LogEntry& entry) {
    return key_.onHello(frame, entry);
}

std::vector<uint8_t> Terminal::onKeyProof(const Frame& frame, LogEntry& entry) {
    return key_.onProof(frame, entry);
}

std::vector<uint8_t> Terminal::onDisconnect(const Frame& frame, LogEntry& entry) {
    if (!frame.payload.empty()) return statusAnswer(entry, Status::BadRequest);
    abandonWrite();
    staging_ = Staging();
    return statusAnswer(entry, Status::Ok);
}

// Only a complete write whose length and CRC-32 match, and its SHA-256 the
// one a signed write-end names, and which is a well-formed package replaces
// what the terminal holds; any other attempt drops the staged data.
Status Terminal::commitStaged(const proto::CommandRequest& request,
                              const proto::Sha256Digest* digest) {
    Staging staged = std::move(staging_);
    staging_ = Staging();
    if (!staged.active || !staged.ended || request.length != staged.total ||
        request.crc != proto::crc32(staged.data.data(), staged.data.size()) ||
        !proto::wavepkg::isWellFormed(staged.data.data(), staged.data.size())) {
        return Status::Refused;
    }
    proto::Sha256Digest stagedDigest{};
    if (digest != nullptr &&
        (!proto::sha256Digest(staged.data.data(), staged.data.size(), stagedDigest) ||
         stagedDigest != *digest)) {
        return Status::Refused;
    }
    if (faults_.storeAltered) staged.data.back() ^= 0xFF;
    std::string error;
    if (!store_.commit(staged.data, error)) {
        RequestLog::note("termsim: commit failed: " + error);
        return Status::Refused;
    }
    committed_ = std::move(staged.data);
    return Status::Ok;
}

LinkAction Terminal::onData(const Frame& frame, Outbox& out) {
    proto::WriteData data;
    proto::DataAck ack;
    Status status =
        proto::decode(frame.payload, data) ? checkData(frame, data) : Status::BadRequest;
    if (status == Status::Ok && damageThisFrame(data.offset)) {
        onDamagedFrame(out);
        return LinkAction::Keep;
    }
    if (status == Status::Ok && !holdInFlight(data)) {
        refuseExceededWindow();
        status = Status::Refused;
    }
    ack.status = static_cast<uint16_t>(status);
    ack.offset = data.offset;
    if (status == Status::Ok) {
        storeBlock(data);
        if (faults_.dropAfterBytes >= 0 &&
            staging_.received - staging_.resumed >= static_cast<uint64_t>(faults_.dropAfterBytes)) {
            abandonWrite();
            staging_ = Staging();
            return LinkAction::CloseNow;
        }
    }
    ack.contiguous = contiguousBytes();
    send(proto::encodeFrame(FrameType::DataAck, frame.sequence, proto::encode(ack)), out);
    return LinkAction::Keep;
}

// Without a stated window every block but the last is full and starts at a
// multiple of the block size; with one, a block may have any size up to the
// largest a frame carries and start anywhere, as long as it lies inside the
// announced total. So may a compressed stream's, whose end the terminal
// cannot know before its length field arrives, and a resumed write's.
Status Terminal::checkData(const Frame& frame, const proto::WriteData& data) const {
    if (!staging_.active || staging_.ended || frame.sequence != staging_.sequence) {
        return Status::OutOfSequence;
    }
    if (data.offset >= staging_.total) return Status::BadRequest;
    const uint32_t left = staging_.total - data.offset;
    if (staging_.anyBlockSize || staging_.compressed) {
        return data.length <= left ? Status::Ok : Status::BadRequest;
    }
    if (data.offset % staging_.blockSize != 0 ||
        data.length != std::min(staging_.blockSize, left)) {
        return Status::BadRequest;
    }
    return Status::Ok;
}

void Terminal::storeBlock(const proto::WriteData& data) {
    std::memcpy(staging_.data.data() + data.offset, data.bytes, data.length);
    for (uint32_t at = data.offset; at < data.offset + data.length; ++at) {
        if (staging_.have[at]) continue;
        staging_.have[at] = true;
        ++staging_.received;
    }
    while (staging_.firstMissing < staging_.total && staging_.have[staging_.firstMissing]) {
        ++staging_.firstMissing;
    }
}

// Counts the block among those in flight unless it is a copy of one already
// counted or already answered (a client may send a block again before the
// answer reaches it). False when the client has now gone past the window.
bool Terminal::holdInFlight(const proto::WriteData& data) {
    if (staging_.unanswered.count(data.offset) != 0 || staging_.have[data.offset]) return true;
    staging_.unanswered[data.offset] = static_cast<uint32_t>(data.length);
    staging_.unansweredBytes += data.length;
    return staging_.unanswered.size() <= staging_.window.frames &&
           staging_.unansweredBytes <= staging_.window.bytes;
}

// What the write has of the package: the bytes received and, for an offered
// write, those it holds already, which the log counts apart as well.
void Terminal::describeStaged(LogEntry& entry) const {
    entry.kind = staging_.kind;
    entry.bytes = staging_.received + staging_.heldBytes;
    if (staging_.heldBytes != 0) entry.held = staging_.heldBytes;
    if (staging_.resumed != 0) entry.resumed = staging_.resumed;
}

// A write that ends without its end of data: what it had received and why.
void Terminal::logStagedWrite(const char* status) {
    LogEntry entry;
    entry.op = "write";
    describeStaged(entry);
    entry.status = status;
    log_.record(entry);
}

void Terminal::refuseExceededWindow() {
    logStagedWrite("window-exceeded");
    staging_ = Staging();
}

// An acknowledgement on its way answers its block and, by its contiguous
// count, every block below that count.
void Terminal::onReplySent(const std::vector<uint8_t>& frame) {
    constexpr size_t kAckFrameSize = proto::kHeaderSize + 10 + proto::kCrcSize;
    if (!staging_.active || frame.size() != kAckFrameSize ||
        frame[4] != static_cast<uint8_t>(FrameType::DataAck) ||
        proto::getU32(&frame[5]) != staging_.sequence) {
        return;
    }
    const uint8_t* payload = &frame[proto::kHeaderSize];
    if (proto::getU16(payload) != static_cast<uint16_t>(Status::Ok)) return;
    const uint32_t contiguous = proto::getU32(payload + 6);
    std::map<uint32_t, uint32_t>& unanswered = staging_.unanswered;
    auto answered = [this](std::map<uint32_t, uint32_t>::iterator at) {
        staging_.unansweredBytes -= at->second;
        return staging_.unanswered.erase(at);
    };
    const auto block = unanswered.find(proto::getU32(payload + 2));
    if (block != unanswered.end()) answered(block);
    for (auto at = unanswered.begin();
         at != unanswered.end() && at->first + at->second <= contiguous;) {
        at = answered(at);
    }
}

// Each block is damaged at most once: a fixed count would otherwise keep
// hitting the same resent block whenever the resends fall into step with it.
bool Terminal::damageThisFrame(uint32_t offset) {
    if (faults_.corruptDataEvery == 0 || staging_.damaged.count(offset) != 0) return false;
    if (++dataFrames_ % faults_.corruptDataEvery != 0) return false;
    staging_.damaged.insert(offset);
    return true;
}

namespace {

// Whether `faults` name the request: every such request, or its Nth.
bool names(const std::set<std::tuple<std::string, uint32_t, unsigned>>& faults,
           const std::tuple<std::string, uint32_t, unsigned>& request) {
    const auto& [op, code, nth] = request;
    return faults.count({op, code, 0}) != 0 || faults.count({op, code, nth}) != 0;
}

}  // namespace

bool Terminal::refuses(const char* op, uint32_t code) {
    counted_ = {op, code, ++requestsSeen_[{op, code}]};
    return names(faults_.refusals, counted_);
}

bool Terminal::mutesCounted() const {
    return !std::get<0>(counted_).empty() && names(faults_.mutes, counted_);
}

LogEntry Terminal::describe(const Frame& frame) const {
    LogEntry entry;
    proto::ReadRequest read;
    proto::WriteBegin begin;
    proto::CommandRequest command;
    proto::SignedCommand signedCommand;
    switch (frame.type) {
        case FrameType::ReadRequest:
            entry.op = "read";
            if (proto::decode(frame.payload, read)) {
                entry.kind = read.kind;
                entry.bytes = read.capacity;
            }
            break;
        case FrameType::WriteBegin:
            entry.op = "write";
            if (decodeBegin(frame.payload, begin)) entry.kind = begin.kind;
            entry.bytes = 0;
            break;
        case FrameType::WriteEnd:
            entry.op = "write";
            break;
        case FrameType::Command:
            entry.op = "command";
            if (proto::decode(frame.payload, signedCommand)) {
                command = signedCommand.command;
            } else if (!proto::decode(frame.payload, command)) {
                break;
            }
            entry.code = command.code;
            entry.arg = command.argument;
            break;
        case FrameType::KeyHello:
        case FrameType::KeyProof:
            entry.op = "key";
            break;
        default:
            entry.op = "disconnect";
            break;
    }
    return entry;
}

// A write that began but was never ended is logged once, as broken off;
// what it received without a gap is kept when it may be resumed.
void Terminal::abandonWrite() {
    if (!staging_.active || staging_.ended) return;
    logStagedWrite("broken");
    staging_.active = false;
    if (staging_.resumeKey.empty()) return;
    const auto received = staging_.data.begin() + staging_.firstMissing;
    kept_.keep(std::move(staging_.resumeKey), std::vector<uint8_t>(staging_.data.begin(), received),
               KeptWrite::Clock::now());
}

std::vector<uint8_t> Terminal::deviceRecord() const {
    std::vector<uint8_t> record(proto::kDeviceRecordSize, 0);
    proto::putU16(&record[0], device_.hwRevision);
    std::copy(device_.serialNumber.begin(), device_.serialNumber.end(), record.begin() + 2);
    proto::putU16(&record[12], device_.hwKind);
    const char firmware[] = "termsim 1.0";
    std::memcpy(&record[14], firmware, sizeof firmware - 1);
    record[42] = device_.waveSupport;
    record[proto::kRecordKeyFlagsAt] = key_.recordFlags();
    if (device_.answersIdentity)
        record[proto::kRecordReadFeaturesAt] = proto::kReadsPackageIdentity;
    if (device_.takesOffers) {
        proto::putU16(&record[proto::kRecordOfferFeaturesAt],
                      device_.offerFeatures & proto::kKnownFeatures);
    }
    return record;
}

// Every reply counts towards the reply fault; a damaged one has its last
// checksum byte flipped, which the client sees as a damaged frame.
void Terminal::send(std::vector<uint8_t> frame, Outbox& out) {
    ++replies_;
    if (faults_.corruptReplyEvery != 0 && replies_ % faults_.corruptReplyEvery == 0) {
        frame.back() ^= 0xFF;
    }
    out.push_back(std::move(frame));
}

void Terminal::sendNotice(uint32_t sequence, Status status, Outbox& out) {
    LogEntry unused;
    send(proto::encodeFrame(FrameType::DamagedNotice, sequence, statusAnswer(unused, status)), out);
}

}  // namespace termsim
