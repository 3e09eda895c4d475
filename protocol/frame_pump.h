// Moves frames between the decoder and a Link: sends encoded frames and waits
// for the next complete one, reading only as many bytes as the step under way
// needs and giving up a partial frame after the inter-byte time-out.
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
    TimedOut,    // nothing began to arrive within the wait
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

    // Waits at most `waitMs` for a frame to begin; once it has begun, each
    // further chunk may take up to the inter-byte time-out.
    PumpResult receive(Frame& out, unsigned waitMs);

private:
    PumpResult classify(DecodeResult result, Frame& out);

    Link& link_;
    TraceFn trace_;
    FrameDecoder decoder_;
    std::vector<uint8_t> outgoing_;
};

}  // namespace proto
