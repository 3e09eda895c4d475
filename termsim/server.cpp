#include "server.h"

#include <algorithm>

#include "frame_pump.h"
#include "messages.h"
#include "platform.h"
#include "store.h"

namespace termsim {
namespace {

using namespace std::chrono_literals;

constexpr auto kIdleWake = 200ms;
constexpr auto kRefusedLinger = 2s;
constexpr auto kSerialReopen = 200ms;
constexpr auto kInterByte = std::chrono::milliseconds(proto::kInterByteTimeoutMs);
// Replies a client has not taken yet, beyond which its requests are left
// unread (TCP then holds the client back) until it reads some.
constexpr size_t kMostPendingReplyBytes = 64 * 1024;
// Reads of the link in one turn of the loop: what a client sends without
// pause is not left unread for long, nor keeps its replies from going out
// for ever.
constexpr int kMostReadsPerTurn = 64;

std::vector<uint8_t> refusalFrame() {
    proto::StatusReply reply;
    reply.status = static_cast<uint16_t>(proto::Status::Busy);
    return proto::encodeFrame(proto::FrameType::ClientRefused, 0, proto::encode(reply));
}

}  // namespace

Server::Server(const Options& options, Terminal& terminal, RequestLog& log)
    : options_(options),
      terminal_(terminal),
      log_(log),
      inPacer_(options.lineRate),
      outPacer_(options.lineRate) {}

Server::~Server() {
    for (const Refused& peer : refused_) links::closeHandle(peer.socket);
    for (links::Handle handle : {stopWatch_, listener_, link_}) links::closeHandle(handle);
}

bool Server::start(std::string& error) {
    if (!links::startNetworking(error)) return false;
    stopWatch_ = openStopWatch(error);
    if (stopWatch_ == links::kNoHandle) return false;
    return serial() ? openSerial(error) : openListener(error);
}

bool Server::openListener(std::string& error) {
    uint16_t port = 0;
    listener_ = links::listenTcp(options_.listenHost, options_.listenPort, port, error);
    if (listener_ == links::kNoHandle) return false;
    return announce("termsim: listening on " + options_.listenHost + ":" + std::to_string(port),
                    port, error);
}

bool Server::openSerial(std::string& error) {
    link_ = links::openSerialLink(options_.serialPath, options_.baud, error);
    if (link_ == links::kNoHandle) return false;
    terminal_.onConnected();
    return announce(
        "termsim: serial " + options_.serialPath + " at " + std::to_string(options_.baud) + " baud",
        0, error);
}

// The ready file appears whole or not at all: written aside, then renamed.
bool Server::announce(const std::string& line, uint16_t port, std::string& error) {
    RequestLog::note(line);
    if (options_.readyFile.empty()) return true;
    const std::string text = std::to_string(port) + "\n";
    return writeFileAtomically(options_.readyFile, std::vector<uint8_t>(text.begin(), text.end()),
                               error);
}

void Server::run() {
    while (serveOnce()) {
    }
    RequestLog::note("termsim: stopped");
    confirmStopped();
}

// One turn of the loop. False once a stop signal has arrived.
bool Server::serveOnce() {
    Clock::time_point now = Clock::now();
    releaseDueReplies(now);
    writeOutput(now);
    if (serial() && link_ == links::kNoHandle && now >= reopenAt_) {
        std::string error;
        link_ = links::openSerialLink(options_.serialPath, options_.baud, error);
        if (link_ == links::kNoHandle) reopenAt_ = now + kSerialReopen;
    }

    std::vector<links::Watched> watched(3);
    watched[0] = {stopWatch_, true, false};
    watched[1] = {listener_, true, false};
    watched[2] = {link_, mayRead(now),
                  outputSent_ < output_.size() && outPacer_.allowance(now, 1) > 0};
    for (const Refused& peer : refused_) watched.push_back({peer.socket, true, false});

    if (!links::waitForEvents(watched, nextWake(now))) return false;
    if (watched[0].readable) return false;

    now = Clock::now();
    const size_t refusedWatched = refused_.size();
    // The served link before the listener: a client that has just left is
    // gone before the next one is looked at. Reported readable without being
    // read from, a link has hung up or failed.
    if (link_ != links::kNoHandle && watched[2].readable) {
        if (watched[2].wantRead) {
            readInput(now);
        } else {
            RequestLog::note("termsim: the link failed");
            closeLink();
        }
    }
    if (watched[1].readable) acceptClient();
    for (size_t i = refusedWatched; i-- > 0;) {
        serviceRefused(now, watched[3 + i].readable, i);
    }
    expirePartialFrame(now);
    closeIfIdle(now);
    return true;
}

Server::Clock::duration Server::nextWake(Clock::time_point now) const {
    Clock::time_point wake = now + kIdleWake;
    if (!delayed_.empty()) wake = std::min(wake, delayed_.front().due);
    // A paced direction that is busy wakes the loop when the line is free;
    // a free one is woken by the descriptor.
    if (outputSent_ < output_.size() && outPacer_.allowance(now, 1) == 0) {
        wake = std::min(wake, outPacer_.freeAt(now));
    }
    if (link_ != links::kNoHandle && inPacer_.allowance(now, 1) == 0)
        wake = std::min(wake, inPacer_.freeAt(now));
    if (decoder_.midFrame()) wake = std::min(wake, lastInput_ + kInterByte);
    if (serial() && link_ == links::kNoHandle) wake = std::min(wake, reopenAt_);
    if (link_ != links::kNoHandle) wake = std::min(wake, idleAt());
    return wake - now;
}

bool Server::mayRead(Clock::time_point now) const {
    return link_ != links::kNoHandle && inPacer_.allowance(now, 1) > 0 &&
           pendingReplyBytes() < kMostPendingReplyBytes;
}

void Server::acceptClient() {
    const links::Handle socket = links::acceptConnection(listener_);
    if (socket == links::kNoHandle) return;
    if (link_ != links::kNoHandle) settleLink(Clock::now());
    if (link_ != links::kNoHandle) {
        refuseClient(socket);
        return;
    }
    link_ = socket;
    lastRequestMove_ = Clock::now();
    decoder_ = proto::FrameDecoder();
    terminal_.onConnected();
    RequestLog::note("termsim: client connected");
}

// The refusal goes out at once; the socket then lingers, read and ignored,
// so that closing it does not reset the connection before the client has
// read why.
void Server::refuseClient(links::Handle socket) {
    const std::vector<uint8_t> frame = refusalFrame();
    links::sendAll(socket, frame.data(), frame.size());
    links::stopSending(socket);
    refused_.push_back({socket, Clock::now() + kRefusedLinger});
    LogEntry entry;
    entry.op = "refused-client";
    entry.status = "busy";
    log_.record(entry);
}

void Server::serviceRefused(Clock::time_point now, bool readable, size_t index) {
    Refused& peer = refused_[index];
    uint8_t discard[512];
    const bool ended = readable && links::receiveSome(peer.socket, discard, sizeof discard) < 0;
    if (ended || now >= peer.until) {
        links::closeHandle(peer.socket);
        refused_.erase(refused_.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

// A client that closed its link just before the next one connected has left
// the end of its link, and maybe its last requests, unread: they are taken
// first, so that a client that has gone is not taken for one still served.
void Server::settleLink(Clock::time_point now) {
    writeOutput(now);
    readInput(now);
}

// Reads until the link holds nothing more. No reply goes out meanwhile, so
// blocks that arrived together are all counted before any acknowledgement
// leaves: none of them can have been sent after seeing one (see
// Terminal::onReplySent). True when something was read.
bool Server::readInput(Clock::time_point now) {
    bool any = false;
    for (int reads = 0; reads < kMostReadsPerTurn && mayRead(now); ++reads) {
        if (readOnce(now) <= 0) break;
        any = true;
    }
    return any;
}

// The bytes read, 0 when there were none, -1 when the link has closed.
int Server::readOnce(Clock::time_point now) {
    uint8_t chunk[4096];
    const size_t allowed = inPacer_.allowance(now, sizeof chunk);
    if (allowed == 0) return 0;
    const int got = links::receiveSome(link_, chunk, allowed);
    if (got < 0) {
        RequestLog::note("termsim: client closed the link");
        closeLink();
    }
    if (got <= 0) return got;
    inPacer_.consume(now, static_cast<size_t>(got));
    lastInput_ = now;
    decoder_.feed(chunk, static_cast<size_t>(got));
    decodeInput();
    return got;
}

// Idle: no request moved forward (no whole frame received, however it was
// answered, and no held-back reply to one let go) for the idle time, while
// no reply to one is held back on purpose (--delay-ms). Stray bytes, a
// frame never finished and the notices termsim answers them with do not
// keep a client's slot. A client that stopped reading its replies becomes idle too, once
// termsim no longer reads its requests. A serial port is never closed for
// idleness: it is the one client for as long as termsim runs.
void Server::closeIfIdle(Clock::time_point now) {
    const bool holdsAnswer = std::any_of(delayed_.begin(), delayed_.end(),
                                         [](const Delayed& reply) { return reply.answersFrame; });
    if (serial() || link_ == links::kNoHandle || holdsAnswer || now < idleAt()) return;
    RequestLog::note("termsim: client idle for " + std::to_string(options_.idleTimeoutSeconds) +
                     " s, closing the link");
    closeLink();
}

Server::Clock::time_point Server::idleAt() const {
    if (options_.idleTimeoutSeconds == 0 || serial()) return Clock::time_point::max();
    return lastRequestMove_ + std::chrono::seconds(options_.idleTimeoutSeconds);
}

void Server::decodeInput() {
    proto::Frame frame;
    while (link_ != links::kNoHandle) {
        Outbox outbox;
        LinkAction action = LinkAction::Keep;
        const proto::DecodeResult result = decoder_.next(frame);
        switch (result) {
            case proto::DecodeResult::NeedMore:
                return;
            case proto::DecodeResult::FrameReady:
                action = terminal_.onFrame(frame, outbox);
                break;
            case proto::DecodeResult::UnknownType:
                terminal_.onUnknownFrame(frame, outbox);
                break;
            case proto::DecodeResult::Damaged:
            case proto::DecodeResult::Oversize:
                terminal_.onDamagedFrame(outbox);
                break;
        }
        // An oversize header is all there is of that frame.
        const bool wholeFrame = result != proto::DecodeResult::Oversize;
        if (wholeFrame) lastRequestMove_ = Clock::now();
        queueReplies(outbox, wholeFrame);
        apply(action);
    }
}

void Server::expirePartialFrame(Clock::time_point now) {
    if (link_ == links::kNoHandle || !decoder_.midFrame() || now < lastInput_ + kInterByte) return;
    proto::Frame frame;
    Outbox outbox;
    const proto::DecodeResult result = decoder_.expire(frame);
    LinkAction action = LinkAction::Keep;
    const bool wholeFrame = result == proto::DecodeResult::FrameReady;
    if (wholeFrame) {
        lastRequestMove_ = now;
        action = terminal_.onFrame(frame, outbox);
    } else {
        terminal_.onDamagedFrame(outbox);
    }
    queueReplies(outbox, wholeFrame);
    apply(action);
    decodeInput();
}

void Server::queueReplies(Outbox& outbox, bool answersFrame) {
    const Clock::time_point due = Clock::now() + std::chrono::milliseconds(options_.faults.delayMs);
    for (std::vector<uint8_t>& frame : outbox) {
        delayedBytes_ += frame.size();
        delayed_.push_back({due, std::move(frame), answersFrame});
    }
    releaseDueReplies(Clock::now());
}

void Server::apply(LinkAction action) {
    if (action == LinkAction::CloseNow) {
        RequestLog::note("termsim: dropping the link");
        closeLink();
    } else if (action == LinkAction::CloseAfterReplies) {
        closeWhenFlushed_ = true;
        writeOutput(Clock::now());
    }
}

void Server::releaseDueReplies(Clock::time_point now) {
    while (!delayed_.empty() && delayed_.front().due <= now) {
        Delayed& reply = delayed_.front();
        if (reply.answersFrame) lastRequestMove_ = now;
        output_.insert(output_.end(), reply.bytes.begin(), reply.bytes.end());
        delayedBytes_ -= reply.bytes.size();
        leaving_.push_back(std::move(reply.bytes));
        delayed_.pop_front();
    }
}

void Server::writeOutput(Clock::time_point now) {
    while (link_ != links::kNoHandle && outputSent_ < output_.size()) {
        const size_t allowed = outPacer_.allowance(now, output_.size() - outputSent_);
        const long written =
            allowed == 0 ? 0 : links::sendSome(link_, output_.data() + outputSent_, allowed);
        if (written == 0) {
            dropSentOutput();
            return;
        }
        if (written < 0) {
            closeLink();
            return;
        }
        outPacer_.consume(now, static_cast<size_t>(written));
        outputSent_ += static_cast<size_t>(written);
        noteWritten(static_cast<size_t>(written));
    }
    output_.clear();
    outputSent_ = 0;
    if (closeWhenFlushed_ && delayed_.empty()) {
        closeWhenFlushed_ = false;
        if (serial()) {
            terminal_.onDisconnected();
            terminal_.onConnected();
        } else {
            closeLink();
        }
    }
}

// Only a reply gone out whole can have been seen by the client.
void Server::noteWritten(size_t bytes) {
    leavingSent_ += bytes;
    while (!leaving_.empty() && leavingSent_ >= leaving_.front().size()) {
        leavingSent_ -= leaving_.front().size();
        terminal_.onReplySent(leaving_.front());
        leaving_.pop_front();
    }
}

// What went out is dropped once it is worth the copy, so that a client that
// reads slowly but never quite catches up does not grow the buffer.
void Server::dropSentOutput() {
    if (outputSent_ < kMostPendingReplyBytes) return;
    output_.erase(output_.begin(), output_.begin() + static_cast<std::ptrdiff_t>(outputSent_));
    outputSent_ = 0;
}

// A serial port is reopened after a pause; a TCP listener waits for the next
// client.
void Server::closeLink() {
    links::closeHandle(link_);
    link_ = links::kNoHandle;
    terminal_.onDisconnected();
    decoder_ = proto::FrameDecoder();
    delayed_.clear();
    delayedBytes_ = 0;
    output_.clear();
    outputSent_ = 0;
    leaving_.clear();
    leavingSent_ = 0;
    closeWhenFlushed_ = false;
    if (serial()) reopenAt_ = Clock::now() + kSerialReopen;
}

}  // namespace termsim
