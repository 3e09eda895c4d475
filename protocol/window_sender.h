// The data phase of a write: blocks go out in a sliding window so that a slow
// line never idles waiting for an acknowledgement, and only the blocks shown
// to be lost are sent again.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "frame_pump.h"
#include "messages.h"

namespace proto {

constexpr unsigned kWindowFrames = 8;
constexpr unsigned kMaxSendsPerBlock = 10;
constexpr unsigned kMinRetransmitMs = 100;

// Called while a write is under way with the bytes the terminal has
// acknowledged so far and the total; never decreasing, last call with acked == total.
using ProgressFn = std::function<void(uint32_t acked, uint32_t total)>;

class WindowSender {
public:
    WindowSender(FramePump& pump, uint32_t sequence, const uint8_t* data, uint32_t length,
                 uint32_t blockSize, unsigned windowFrames, unsigned timeoutMs,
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
        uint64_t sentOrder = 0;  // 0: never sent
        unsigned sends = 0;
        bool acked = false;
        bool lost = false;
    };

    long fillWindow();
    long sendBlock(Block& block);
    unsigned inFlight() const;
    long awaitAnswer(uint16_t* status);
    long handleFrame(const Frame& frame, uint16_t* status);
    long handleAck(const DataAck& ack, uint16_t* status);
    void markAcked(Block& block);
    void markLost(Block& block);
    void markLostSentBefore(uint64_t order);
    void markOldestLost();
    void noteAnswer();
    unsigned retransmitMs() const;
    void reportProgress();

    FramePump& pump_;
    const uint32_t sequence_;
    const uint8_t* const data_;
    const uint32_t length_;
    const uint32_t blockSize_;
    const unsigned windowFrames_;
    const unsigned timeoutMs_;
    const ProgressFn& progress_;

    std::vector<Block> blocks_;
    std::deque<size_t> lostQueue_;
    size_t firstUnacked_ = 0;
    size_t nextNew_ = 0;
    uint64_t sendCounter_ = 0;
    uint32_t ackedBytes_ = 0;
    uint32_t reportedBytes_ = 0;
    bool reportedOnce_ = false;
    unsigned malformedReplies_ = 0;
    unsigned backoff_ = 0;
    double answerGapMs_ = 0;  // smoothed time between answers; 0 until measured
    Clock::time_point lastAnswer_;
    Clock::time_point lastProgress_;  // when the acknowledged count last grew
};

}  // namespace proto
