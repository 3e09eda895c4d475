// A terminal that turns hostile: it answers requests as a well-behaved
// terminal would until the first request of a chosen type arrives; from then
// on it answers nothing and instead sends what its mode says, at a fixed
// period, until it gives up. It moves no bytes itself: the link code feeds it
// what arrived and sends what it hands back.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "frame.h"

namespace hostile {

using Clock = std::chrono::steady_clock;

enum class Mode {
    StraySequence,  // well-formed replies carrying sequence numbers no request has
    GarbageByte,    // one byte 0xA5 (a lone first marker byte) per period
    TrickledFrame,  // a maximum-size frame, one byte per period
    EndlessFrames,  // valid frames that answer nothing new: old replies, repeated acknowledgements
};

struct Behaviour {
    Mode mode = Mode::StraySequence;
    proto::FrameType at = proto::FrameType::ReadRequest;  // the request it turns hostile at
    unsigned everyMs = 1000;                              // period of its output
    unsigned holdMs = 100000;  // gives up this long after turning hostile
    // What it claims to hold when a write offers the package (held bits of
    // the offer's reply), whatever the offer has; -1: nothing.
    int offerHeld = -1;
    // How much of the stream it claims a broken write left it, when the
    // offer takes resume.
    uint32_t offerResumeFrom = 0;
    // The payload it answers an identity read with, as it is; empty: the
    // identity of the empty package, as a terminal that holds none.
    std::vector<uint8_t> identityReply;
};

// "stray", "garbage", "trickle", "endless"; false for any other name.
bool parseMode(const std::string& name, Mode& out);
const char* modeName(Mode mode);

// "read", "begin", "data", "end", "command", "disconnect": the request types.
bool parseRequestType(const std::string& name, proto::FrameType& out);
const char* requestTypeName(proto::FrameType type);

class HostilePeer {
public:
    explicit HostilePeer(const Behaviour& behaviour) : behaviour_(behaviour) {}

    // Bytes from the client; returns the honest answers to send at once.
    std::vector<uint8_t> received(const uint8_t* data, size_t length, Clock::time_point now);

    // The hostile output due by `now` (empty before it has turned hostile).
    std::vector<uint8_t> due(Clock::time_point now);

    // When due() has something next; Clock::time_point::max() when never.
    Clock::time_point nextOutput() const;

    // It has been hostile for the whole hold: the link is to be closed.
    bool finished(Clock::time_point now) const;
    Clock::time_point finishesAt() const;

private:
    struct Request {
        proto::FrameType type = proto::FrameType::ReadRequest;
        uint32_t sequence = 0;
        uint32_t offset = 0;  // data frames
    };

    std::vector<uint8_t> answer(const proto::Frame& request);
    void turnHostile(const Request& request, Clock::time_point now);
    std::vector<uint8_t> nextHostileOutput();
    std::vector<uint8_t> strayFrame();
    std::vector<uint8_t> trickledByte();
    std::vector<uint8_t> endlessFrame() const;

    const Behaviour behaviour_;
    proto::FrameDecoder decoder_;
    bool hostile_ = false;
    Request first_;   // the request it turned hostile at
    Request latest_;  // the latest request since
    Clock::time_point since_{};
    Clock::time_point nextTick_{};
    unsigned ticks_ = 0;
    uint32_t contiguous_ = 0;  // bytes of the current write received without a gap
    std::vector<uint8_t> lastAnswer_;
    std::vector<uint8_t> trickle_;
    size_t trickled_ = 0;
};

}  // namespace hostile
