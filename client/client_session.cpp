#include "client_session.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "crc32.h"
#include "messages.h"
#include "wave_package.h"
#include "window_sender.h"
#include "write_offer.h"

namespace proto::client {
namespace {

constexpr unsigned kMaxRepeats = 4;

// A write sent twice in one call reports its progress as one: what was
// reported stays reported.
ProgressFn neverDecreasing(const ProgressFn& progress) {
    if (!progress) return nullptr;
    auto shown = std::make_shared<uint32_t>(0);
    return [progress, shown](uint32_t acked, uint32_t total) {
        *shown = std::max(*shown, acked);
        progress(*shown, total);
    };
}

unsigned effectiveTimeout(unsigned timeoutMs) {
    return timeoutMs == 0 ? kDefaultTimeoutMs : timeoutMs;
}

bool isOk(uint16_t status) { return status == static_cast<uint16_t>(Status::Ok); }

// Where a session's sequence numbers start: from the clock, spread over the
// lower half of the range (never 0, the notices' number, and far from
// wrapping). Answers a broken session left on a serial line still arrive
// after the port is opened again; had every session started at 1, they
// would carry the numbers of the next session's requests and pass for its
// answers, such as acknowledgements of blocks a resumed write never sent.
uint32_t firstSequence() {
    const uint64_t ticks =
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const uint64_t mixed = (ticks ^ (ticks >> 29)) * 0x9E3779B97F4A7C15ull;
    return static_cast<uint32_t>(mixed >> 33) | 1u;
}

}  // namespace

ClientSession::ClientSession(Link& link, TraceFn trace)
    : pump_(link, std::move(trace)), nextSequence_(firstSequence()) {}

ClientSession::~ClientSession() {
    wipeSecret(passphrase_.data(), passphrase_.size());
    wipeSecret(sessionKey_.data(), sessionKey_.size());
}

void ClientSession::setPassphrase(std::string passphrase) {
    wipeSecret(passphrase_.data(), passphrase_.size());
    passphrase_ = std::move(passphrase);
}

long ClientSession::start(unsigned timeoutMs) {
    if (passphrase_.empty()) return ZQ_OK;
    return proveKey(effectiveTimeout(timeoutMs));
}

// Sends a request and waits for its reply. A damaged reply, a damaged-frame
// notice or a reply of the wrong type sends the same request again under the
// same sequence number, which the terminal answers from its memory. The
// request and its repeats share one deadline: the caller's time-out bounds
// the wait for the one answer the call needs.
long ClientSession::exchange(FrameType type, const std::vector<uint8_t>& payload,
                             unsigned timeoutMs, Frame& reply, uint16_t* status) {
    const uint32_t sequence = nextSequence_++;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    pump_.dropExpiredPartial();
    for (unsigned attempt = 0; attempt <= kMaxRepeats; ++attempt) {
        if (!pump_.send(type, sequence, payload)) return ZQ_ERR_LINK;
        bool repeat = false;
        const long result = awaitReply(type, sequence, deadline, reply, status, repeat);
        if (!repeat) return result;
    }
    return ZQ_ERR_BAD_REPLY;
}

long ClientSession::awaitReply(FrameType type, uint32_t sequence, Clock::time_point deadline,
                               Frame& reply, uint16_t* status, bool& repeat) {
    for (;;) {
        switch (pump_.receive(reply, remainingMs(deadline))) {
            case PumpResult::TimedOut:
                return ZQ_ERR_TIMEOUT;
            case PumpResult::LinkFailed:
                return ZQ_ERR_LINK;
            case PumpResult::Damaged:
                repeat = true;
                return ZQ_ERR_BAD_REPLY;
            case PumpResult::Frame:
                break;
        }
        StatusReply notice;
        if (reply.type == FrameType::ClientRefused && decode(reply.payload, notice)) {
            if (status) *status = notice.status;
            return ZQ_ERR_REFUSED;
        }
        if (reply.type == FrameType::DamagedNotice && reply.sequence == 0) {
            repeat = true;
            return ZQ_ERR_BAD_REPLY;
        }
        // A notice with the request's own number is the terminal's answer
        // to a request of a type it does not know.
        if (reply.type == FrameType::DamagedNotice && reply.sequence == sequence &&
            decode(reply.payload, notice) &&
            notice.status == static_cast<uint16_t>(Status::BadRequest)) {
            if (status) *status = notice.status;
            return ZQ_ERR_REFUSED;
        }
        // Answers to earlier requests (acknowledgements of frames sent twice,
        // repeated replies) may still be in the pipe: pass over them. They do
        // not put the deadline off, or a terminal that keeps sending them
        // would hold the call for ever.
        if (reply.sequence != sequence) continue;
        repeat = reply.type != replyTypeFor(type);
        return repeat ? ZQ_ERR_BAD_REPLY : ZQ_OK;
    }
}

long ClientSession::statusExchange(FrameType type, const std::vector<uint8_t>& payload,
                                   unsigned timeoutMs, uint16_t* status, uint32_t* value) {
    Frame reply;
    const long result = exchange(type, payload, timeoutMs, reply, status);
    if (result != ZQ_OK) return result;
    StatusReply answer;
    if (!decode(reply.payload, answer)) return ZQ_ERR_BAD_REPLY;
    if (status) *status = answer.status;
    if (value) *value = answer.value;
    return isOk(answer.status) ? ZQ_OK : refusalResult(answer.status);
}

long ClientSession::readData(uint32_t kind, uint8_t* out, uint32_t capacity, uint32_t* received,
                             uint16_t* status, unsigned timeoutMs) {
    if (received) *received = 0;
    if (out == nullptr && capacity > 0) return ZQ_ERR_ARGUMENT;
    ReadRequest request;
    request.kind = kind;
    request.capacity = capacity;
    Frame reply;
    const long result = exchange(FrameType::ReadRequest, encode(request),
                                 effectiveTimeout(timeoutMs), reply, status);
    if (result != ZQ_OK) return result;
    ReadReply answer;
    if (!decode(reply.payload, answer) || answer.record.size() > capacity) return ZQ_ERR_BAD_REPLY;
    if (status) *status = answer.status;
    if (!isOk(answer.status)) return refusalResult(answer.status);
    // A whole device record says whether the terminal takes write offers.
    if (kind == kDataDeviceInfo && answer.record.size() == kDeviceRecordSize) {
        offerWrites_ = statedOfferFeatures(answer.record) != 0;
    }
    std::copy(answer.record.begin(), answer.record.end(), out);
    if (received) *received = static_cast<uint32_t>(answer.record.size());
    return ZQ_OK;
}

long ClientSession::writeData(uint32_t kind, const uint8_t* data, uint32_t length,
                              uint32_t blockSize, uint16_t* status, unsigned timeoutMs,
                              const ProgressFn& progress) {
    if (data == nullptr && length > 0) return ZQ_ERR_ARGUMENT;
    // The offer names the CRC-32 and command 28 carries it once staged.
    haveStaged_ = false;
    stagedLength_ = length;
    stagedCrc_ = crc32(data, length);
    if (keyProven_ && !sha256Digest(data, length, stagedDigest_)) return ZQ_ERR_ARGUMENT;
    const unsigned timeout = effectiveTimeout(timeoutMs);
    WriteBegin begin;
    begin.kind = kind;
    begin.total = length;
    begin.blockSize =
        static_cast<uint16_t>(firstBlockSize(blockSize, timeout, pump_.link().bitsPerSecond()));
    const ProgressFn shown = neverDecreasing(progress);
    long result = ZQ_ERR_REFUSED;
    OfferOutcome outcome = OfferOutcome::OlderTerminal;
    if (offerWrites_ && kind == kDataWavePackage && proto::wavepkg::isWellFormed(data, length)) {
        result = writeOffered(begin, data, blockSize, status, timeout, shown, outcome);
        if (outcome == OfferOutcome::OlderTerminal) offerWrites_ = false;
    }
    if (outcome != OfferOutcome::Done) {
        result = writePlain(begin, data, blockSize, status, timeout, shown);
    }
    if (result != ZQ_OK) return result;
    haveStaged_ = true;
    return ZQ_OK;
}

long ClientSession::writePlain(const WriteBegin& begin, const uint8_t* data, uint32_t blockSize,
                               uint16_t* status, unsigned timeoutMs, const ProgressFn& progress) {
    // Data frames carry the begin's sequence number, so that the terminal and
    // this side can tell them from those of an earlier, broken-off write.
    const uint32_t transfer = nextSequence_;
    uint32_t windowValue = 0;
    long result =
        statusExchange(FrameType::WriteBegin, encode(begin), timeoutMs, status, &windowValue);
    if (result == ZQ_OK) {
        result = sendStream(transfer, begin, windowValue, data, begin.total, 0, blockSize, status,
                            timeoutMs, progress);
    }
    return result == ZQ_OK ? endWrite(begin.total, status, timeoutMs) : result;
}

long ClientSession::sendStream(uint32_t transfer, const WriteBegin& begin, uint32_t windowValue,
                               const uint8_t* bytes, uint32_t length, uint32_t from,
                               uint32_t blockSize, uint16_t* status, unsigned timeoutMs,
                               const ProgressFn& progress) {
    ReceiveWindow window;
    const WindowValue stated = decodeWindow(windowValue, window);
    if (stated == WindowValue::Malformed) return ZQ_ERR_BAD_REPLY;
    SendPlan plan = planSending(begin.blockSize, blockSize == kAutoBlockSize,
                                stated == WindowValue::Stated ? &window : nullptr, timeoutMs,
                                pump_.link().bitsPerSecond());
    if (windowFrames_ != 0) plan.mostFrames = std::min(plan.mostFrames, windowFrames_);
    WindowSender sender(pump_, transfer, bytes, length, from, plan, timeoutMs, progress);
    return sender.run(status);
}

long ClientSession::endWrite(uint32_t total, uint16_t* status, unsigned timeoutMs) {
    WriteEnd end;
    end.total = total;
    return statusExchange(FrameType::WriteEnd, encode(end), timeoutMs, status);
}

long ClientSession::command(uint32_t code, uint32_t argument, uint16_t* status,
                            unsigned timeoutMs) {
    CommandRequest request;
    request.code = code;
    request.argument = argument;
    if (code == kCommandWriteEnd && haveStaged_) {
        request.length = stagedLength_;
        request.crc = stagedCrc_;
    }
    const std::vector<uint8_t> payload = commandPayload(request);
    if (payload.empty()) return ZQ_ERR_ARGUMENT;
    return statusExchange(FrameType::Command, payload, effectiveTimeout(timeoutMs), status);
}

// On a connection that proved the key, a command is signed for the frame
// it goes out in; the write-end command names the staged package's SHA-256,
// so that the terminal commits only the package this side sent. Empty when
// the platform's HMAC fails.
std::vector<uint8_t> ClientSession::commandPayload(const CommandRequest& request) const {
    if (!keyProven_) return encode(request);
    SignedCommand signedCommand;
    signedCommand.command = request;
    if (request.code == kCommandWriteEnd && haveStaged_) {
        signedCommand.packageDigest = stagedDigest_;
    }
    if (!commandMac(sessionKey_, nextSequence_, signedCommand, signedCommand.mac)) return {};
    return encode(signedCommand);
}

long ClientSession::disconnect(unsigned timeoutMs) {
    return statusExchange(FrameType::Disconnect, {}, effectiveTimeout(timeoutMs), nullptr);
}

}  // namespace proto::client
