#include "window_sender.h"

#include <algorithm>

#include "zq_result.h"

namespace proto::client {
namespace {

constexpr unsigned kMaxMalformedReplies = 4;
constexpr unsigned kMaxBackoffShift = 4;

unsigned elapsedMs(std::chrono::steady_clock::time_point since) {
    return static_cast<unsigned>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - since)
                                     .count());
}

}  // namespace

WindowSender::WindowSender(FramePump& pump, uint32_t sequence, const uint8_t* data, uint32_t length,
                           uint32_t from, const SendPlan& plan, unsigned timeoutMs,
                           const ProgressFn& progress)
    : pump_(pump),
      sequence_(sequence),
      data_(data),
      length_(length),
      plan_(plan),
      timeoutMs_(timeoutMs),
      progress_(progress),
      nextOffset_(from),
      ackedBytes_(from),
      windowBytes_(plan.startBytes),
      blockSize_(plan.startBlock) {}

long WindowSender::run(uint16_t* status) {
    reportProgress();
    lastAnswer_ = lastProgress_ = Clock::now();
    while (ackedBytes_ < length_) {
        long result = fillWindow();
        if (result == ZQ_OK) result = awaitAnswer(status);
        if (result != ZQ_OK) return result;
    }
    return ZQ_OK;
}

// A block sent again takes no more room: it is counted from its first
// sending until it is acknowledged, lost or not. One block may always go.
bool WindowSender::roomForNewBlock(uint32_t length) const {
    if (inFlightFrames_ == 0) return true;
    return inFlightFrames_ < plan_.mostFrames && inFlightBytes_ + length <= windowBytes_;
}

// Lost blocks go first: they hold back the contiguous count the terminal
// reports and so the end of the transfer.
long WindowSender::fillWindow() {
    while (!lostQueue_.empty()) {
        const size_t index = lostQueue_.front();
        lostQueue_.pop_front();
        if (blocks_[index].acked || !blocks_[index].lost) continue;
        const long result = sendBlock(index);
        if (result != ZQ_OK) return result;
    }
    while (nextOffset_ < length_) {
        const uint32_t length = std::min(blockSize_, length_ - nextOffset_);
        if (!roomForNewBlock(length)) break;
        Block block;
        block.offset = nextOffset_;
        block.length = length;
        blocks_.push_back(block);
        nextOffset_ += length;
        ++inFlightFrames_;
        inFlightBytes_ += length;
        const long result = sendBlock(blocks_.size() - 1);
        if (result != ZQ_OK) return result;
    }
    return ZQ_OK;
}

long WindowSender::sendBlock(size_t index) {
    Block& block = blocks_[index];
    // A block that never gets through means the line cannot carry the data.
    if (block.sends >= kMaxSendsPerBlock) return ZQ_ERR_LINK;
    WriteData message;
    message.offset = block.offset;
    message.bytes = data_ + block.offset;
    message.length = block.length;
    if (block.sends == 0) block.firstSentAt = Clock::now();
    if (!pump_.send(FrameType::WriteData, sequence_, encode(message))) return ZQ_ERR_LINK;
    block.sentOrder = ++sendCounter_;
    block.lost = false;
    ++block.sends;
    return ZQ_OK;
}

// The time-out runs from the last acknowledgement that took the count of
// acknowledged bytes up. Answers that move nothing (repeated
// acknowledgements, damaged-frame notices, frames of other requests) still
// steer the resending but never put the time-out off: a terminal sending
// nothing else would hold the write for ever.
long WindowSender::awaitAnswer(uint16_t* status) {
    const unsigned silentMs = elapsedMs(lastProgress_);
    if (silentMs >= timeoutMs_) return ZQ_ERR_TIMEOUT;
    Frame frame;
    const unsigned waitMs = std::min(retransmitMs(), timeoutMs_ - silentMs);
    switch (pump_.receive(frame, waitMs)) {
        case PumpResult::Frame:
            return handleFrame(frame, status);
        case PumpResult::Damaged:
            // A damaged acknowledgement: the next one's contiguous count or
            // the retransmission time-out makes up for it.
            return ZQ_OK;
        case PumpResult::TimedOut:
            if (elapsedMs(lastProgress_) >= timeoutMs_) return ZQ_ERR_TIMEOUT;
            markAllTravellingLost();
            backoff_ = std::min(backoff_ + 1, kMaxBackoffShift);
            return ZQ_OK;
        case PumpResult::LinkFailed:
            break;
    }
    return ZQ_ERR_LINK;
}

long WindowSender::handleFrame(const Frame& frame, uint16_t* status) {
    StatusReply notice;
    if (frame.type == FrameType::ClientRefused && decode(frame.payload, notice)) {
        if (status) *status = notice.status;
        return ZQ_ERR_REFUSED;
    }
    if (frame.type == FrameType::DamagedNotice && frame.sequence == 0) {
        noteAnswer();
        markOldestLost();
        return ZQ_OK;
    }
    // Replies to earlier requests, or repeats of them, still in the pipe.
    if (frame.type != FrameType::DataAck || frame.sequence != sequence_) return ZQ_OK;
    DataAck ack;
    if (!decode(frame.payload, ack) ||
        (ack.status == static_cast<uint16_t>(Status::Ok) && blockAt(ack.offset) == nullptr)) {
        return ++malformedReplies_ > kMaxMalformedReplies ? ZQ_ERR_BAD_REPLY : ZQ_OK;
    }
    return handleAck(ack, status);
}

long WindowSender::handleAck(const DataAck& ack, uint16_t* status) {
    if (ack.status != static_cast<uint16_t>(Status::Ok)) {
        if (status) *status = ack.status;
        return ZQ_ERR_REFUSED;
    }
    noteAnswer();
    const uint32_t ackedBefore = ackedBytes_;
    Block& block = *blockAt(ack.offset);
    const bool firstAck = !block.acked;
    if (firstAck && block.sends == 1) noteRoundTrip(block);
    for (size_t i = firstUnacked_; i < blocks_.size(); ++i) {
        Block& covered = blocks_[i];
        if (covered.offset + covered.length > ack.contiguous) break;
        markAcked(covered);
    }
    markAcked(block);
    // The link keeps order, so a block sent once and now acknowledged shows
    // every unacknowledged block sent before it to be lost. After a resend the
    // acknowledgement may answer either copy, so it shows nothing.
    if (firstAck && block.sends == 1) markLostSentBefore(block.sentOrder);
    while (firstUnacked_ < blocks_.size() && blocks_[firstUnacked_].acked) ++firstUnacked_;
    if (ackedBytes_ != ackedBefore) {
        lastProgress_ = lastAnswer_;
        noteCleanBytes(ackedBytes_ - ackedBefore);
    }
    reportProgress();
    return ZQ_OK;
}

// The block sent at `offset`; null when no block starts there.
WindowSender::Block* WindowSender::blockAt(uint32_t offset) {
    const auto found =
        std::lower_bound(blocks_.begin(), blocks_.end(), offset,
                         [](const Block& block, uint32_t value) { return block.offset < value; });
    return found != blocks_.end() && found->offset == offset ? &*found : nullptr;
}

void WindowSender::markAcked(Block& block) {
    if (block.acked || block.sends == 0) return;
    block.acked = true;
    block.lost = false;
    ackedBytes_ += block.length;
    --inFlightFrames_;
    inFlightBytes_ -= block.length;
}

void WindowSender::markLost(Block& block) {
    if (block.acked || block.lost || block.sends == 0) return;
    block.lost = true;
    lostQueue_.push_back(static_cast<size_t>(&block - blocks_.data()));
    noteLoss(block);
}

void WindowSender::markLostSentBefore(uint64_t order) {
    for (size_t i = firstUnacked_; i < blocks_.size(); ++i) {
        if (blocks_[i].sentOrder < order) markLost(blocks_[i]);
    }
}

// The oldest block still travelling is the one the terminal would have
// answered first.
void WindowSender::markOldestLost() {
    Block* oldest = nullptr;
    for (size_t i = firstUnacked_; i < blocks_.size(); ++i) {
        Block& block = blocks_[i];
        if (block.acked || block.lost) continue;
        if (!oldest || block.sentOrder < oldest->sentOrder) oldest = &block;
    }
    if (oldest) markLost(*oldest);
}

// A whole retransmission time-out without an answer: every block still
// travelling was sent before the wait began, so each has missed its answer.
// Resending only the oldest would find the others one time-out (and one
// doubling of it) at a time, when several frames and their damaged-frame
// notices were lost together.
void WindowSender::markAllTravellingLost() {
    for (size_t i = firstUnacked_; i < blocks_.size(); ++i) markLost(blocks_[i]);
}

void WindowSender::noteAnswer() {
    const Clock::time_point now = Clock::now();
    const double gap = std::chrono::duration<double, std::milli>(now - lastAnswer_).count();
    answerGapMs_ = answerGapMs_ == 0 ? gap : 0.875 * answerGapMs_ + 0.125 * gap;
    lastAnswer_ = now;
    backoff_ = 0;
}

// Four usual gaps between answers without one means a frame has gone missing,
// unless the round trip is longer: a wide window's answers come in bursts
// one round trip apart. Before any answer there is no gap to go by. The
// ceiling leaves a quarter of the time-out for the resent frame's answer,
// and lets a slow line's frames take up to three quarters of it without
// being sent twice.
unsigned WindowSender::retransmitMs() const {
    const unsigned ceiling = std::max(kMinRetransmitMs, timeoutMs_ / 4 * 3);
    const double base =
        answerGapMs_ == 0 ? ceiling : std::max(4 * answerGapMs_, 1.5 * roundTripMs_);
    const unsigned clamped =
        static_cast<unsigned>(std::min<double>(std::max<double>(base, kMinRetransmitMs), ceiling));
    return std::min(clamped << backoff_, ceiling);
}

void WindowSender::reportProgress() {
    if (!progress_ || (reportedOnce_ && ackedBytes_ == reportedBytes_)) return;
    reportedOnce_ = true;
    reportedBytes_ = ackedBytes_;
    progress_(ackedBytes_, length_);
}

}  // namespace proto::client
