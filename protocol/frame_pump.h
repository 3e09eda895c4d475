// Moves frames between the decoder and a Link: sends encoded frames and waits
// for the next complete one, reading only as many bytes as the step under way
// needs and giving up a partial frame after the inter-byte time-out. No wait
// outlasts the one the caller gives, whatever the far end sends.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "frame.h"
#include "link.h"

namespace proto {

constexpr unsigned kInterByteTimeoutMs = 500;

enum class PumpResult {
    Frame,       // a checked frame of a known type
    Damaged,     // a damaged, oversize, cut-short or unknown frame was dropped
    TimedOut,    // no complete frame arrived within the wait
    LinkFailed,  // the link broke or the peer closed it
};

// Optional hex trace of every frame sent ('>') and received ('<').
using TraceFn = std::function<void(char direction, const uint8_t* frame, size_t length)>;

// Milliseconds left until `deadline`, 0 once it has passed: what a wait that
// must end by the deadline may still take.
unsigned remainingMs(std::chrono::steady_clock::time_point deadline);

class FramePump {
public:
    FramePump(Link& link, TraceFn trace) : link_(link), trace_(std::move(trace)) {}

    bool send(FrameType type, uint32_t sequence, const std::vector<uint8_t>& payload);

    const Link& link() const { return link_; }

    // Waits at most `waitMs` in all for the next frame. Once a frame has
    // begun, each further chunk must follow within the inter-byte time-out of
    // the byte before, and the whole frame within the wait: a frame the wait
    // cuts off stays held, for the next call to complete or give up.
    PumpResult receive(Frame& out, unsigned waitMs);

    // Gives up a held partial frame whose inter-byte time-out has run out
    // since the last call. Before a new request goes out: nothing held then
    // can be its answer.
    void dropExpiredPartial();

private:
    using Clock = std::chrono::steady_clock;

    PumpResult classify(DecodeResult result, Frame& out);
    // Milliseconds left of the inter-byte time-out of the frame under way.
    unsigned interByteLeftMs() const;

    Link& link_;
    TraceFn trace_;
    FrameDecoder decoder_;
    std::vector<uint8_t> outgoing_;
    Clock::time_point lastByteAt_{};  // when the latest bytes arrived
};

}  // namespace proto
