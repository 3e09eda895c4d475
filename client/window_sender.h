// The data phase of a write: blocks go out in a sliding window so that the
// line never idles waiting for an acknowledgement, and only the blocks shown
// to be lost are sent again. With a terminal that stated its window, the
// window grows until it covers the measured round trip and shrinks after a
// loss, and blocks grow while the line stays clean.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "frame_pump.h"
#include "messages.h"
#include "send_plan.h"

namespace proto::client {

constexpr unsigned kMaxSendsPerBlock = 10;
constexpr unsigned kMinRetransmitMs = 100;

// Called while a write is under way with the bytes the terminal has
// acknowledged so far and the total; never decreasing, last call with acked == total.
using ProgressFn = std::function<void(uint32_t acked, uint32_t total)>;

class WindowSender {
public:
    // The terminal already has the first `from` bytes (a resumed write):
    // they count as acknowledged and only the rest is sent.
    WindowSender(FramePump& pump, uint32_t sequence, const uint8_t* data, uint32_t length,
                 uint32_t from, const SendPlan& plan, unsigned timeoutMs,
                 const ProgressFn& progress);

    // Sends every block and returns once all are acknowledged (ZQ_OK) or the
    // write has failed; `*status` gets the status of a refusing acknowledgement.
    // Fails with ZQ_ERR_TIMEOUT once the time-out passes without an
    // acknowledgement of data not acknowledged before.
    long run(uint16_t* status);

private:
    using Clock = std::chrono::steady_clock;

    struct Block {
        uint32_t offset = 0;
        uint32_t length = 0;
        uint64_t sentOrder = 0;  // of its latest sending
        Clock::time_point firstSentAt;
        unsigned sends = 0;
        bool acked = false;
        bool lost = false;
    };

    long fillWindow();
    bool roomForNewBlock(uint32_t length) const;
    long sendBlock(size_t index);
    long awaitAnswer(uint16_t* status);
    long handleFrame(const Frame& frame, uint16_t* status);
    long handleAck(const DataAck& ack, uint16_t* status);
    Block* blockAt(uint32_t offset);
    void markAcked(Block& block);
    void markLost(Block& block);
    void markLostSentBefore(uint64_t order);
    void markOldestLost();
    void markAllTravellingLost();
    void noteAnswer();
    void noteRoundTrip(const Block& block);
    void noteCleanBytes(uint32_t bytes);
    void noteLoss(const Block& block);
    unsigned retransmitMs() const;
    void reportProgress();

    FramePump& pump_;
    const uint32_t sequence_;
    const uint8_t* const data_;
    const uint32_t length_;
    const SendPlan plan_;
    const unsigned timeoutMs_;
    const ProgressFn& progress_;

    std::vector<Block> blocks_;  // in order of offset, as far as sent
    std::deque<size_t> lostQueue_;
    size_t firstUnacked_ = 0;
    uint32_t nextOffset_ = 0;      // where the next new block starts
    uint32_t inFlightFrames_ = 0;  // blocks sent and not acknowledged, lost ones too
    uint32_t inFlightBytes_ = 0;
    uint64_t sendCounter_ = 0;
    uint32_t ackedBytes_ = 0;
    uint32_t reportedBytes_ = 0;
    bool reportedOnce_ = false;
    unsigned malformedReplies_ = 0;
    unsigned backoff_ = 0;
    double answerGapMs_ = 0;  // smoothed time between answers; 0 until measured
    Clock::time_point lastAnswer_;
    Clock::time_point lastProgress_;  // when the acknowledged count last grew

    // The adaptive window and block size (see window_control.cpp).
    uint32_t windowBytes_;
    uint32_t blockSize_;
    double roundTripMs_ = 0;          // smoothed; 0 until measured
    double shortestRoundTripMs_ = 0;  // 0 until measured
    uint64_t recoveredAfter_ = 0;     // losses of blocks sent up to this order are one loss
    uint64_t shrunkAfter_ = 0;        // so are queues seen by blocks sent up to this order
    uint32_t cleanBytes_ = 0;         // acknowledged since the last loss or growth
    unsigned lossesSeen_ = 0;
};

}  // namespace proto::client
