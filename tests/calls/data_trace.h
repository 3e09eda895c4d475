// What a client session sent and heard of a write's data phase, from its
// frame trace: for the tests that watch the window and what is sent.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "byte_order.h"
#include "client_session.h"
#include "frame.h"
#include "termsim_session.h"

// What the client sent and heard of the data phase, from its frame trace.
struct DataTrace {
    std::vector<std::pair<uint32_t, uint32_t>> sent;  // offset, bytes of each data frame
    unsigned mostInFlight = 0;  // data frames sent less acknowledgements heard, at most
    unsigned inFlight = 0;

    void note(char direction, const uint8_t* frame) {
        const auto type = static_cast<proto::FrameType>(frame[4]);
        if (direction == '>' && type == proto::FrameType::WriteData) {
            sent.emplace_back(proto::getU32(frame + proto::kHeaderSize),
                              proto::getU16(frame + 2) - 4u);
            mostInFlight = std::max(mostInFlight, ++inFlight);
        } else if (direction == '<' && type == proto::FrameType::DataAck && inFlight > 0) {
            --inFlight;
        }
    }
    uint32_t largestBlock() const {
        uint32_t largest = 0;
        for (const auto& frame : sent) largest = std::max(largest, frame.second);
        return largest;
    }
    uint64_t bytesSent() const {
        uint64_t bytes = 0;
        for (const auto& frame : sent) bytes += frame.second;
        return bytes;
    }
};

// A session on termsim whose frames go to `trace_`.
class TracedSession : public TermsimSession {
protected:
    // Replaces the session start() connected by one that notes its frames.
    void traceSession() {
        session_ = std::make_unique<proto::client::ClientSession>(
            *link_, [this](char direction, const uint8_t* frame, size_t) {
                trace_.note(direction, frame);
            });
    }

    DataTrace trace_;
};
