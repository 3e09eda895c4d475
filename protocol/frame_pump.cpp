/*
 * Sending and receiving share one decoder and one notion of lateness. Each pass of receive asks
 * the decoder for a frame before it touches the link, so bytes fed earlier are used up first.
 * lastByteAt_, renewed with every chunk, decides through interByteLeftMs when receive or
 * dropExpiredPartial gives up a partial frame.
 */
#include "frame_pump.h"

#include <algorithm>
#include <chrono>

namespace proto {

using Clock = std::chrono::steady_clock;

unsigned remainingMs(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A deadline already passed gives a negative count, which the cast would turn into a huge
    // wait.
    return left > 0 ? static_cast<unsigned>(left) : 0;
}

bool FramePump::send(FrameType type, uint32_t sequence, const std::vector<uint8_t>& payload) {
    outgoing_.clear();
    if (!encodeFrame(type, sequence, payload.data(), payload.size(), outgoing_)) return false;
    if (trace_) trace_('>', outgoing_.data(), outgoing_.size());
    return link_.writeAll(outgoing_.data(), outgoing_.size());
}

PumpResult FramePump::classify(DecodeResult result, Frame& out) {
    if (result != DecodeResult::FrameReady) return PumpResult::Damaged;
    if (trace_) {
        std::vector<uint8_t> whole;
        encodeFrame(out.type, out.sequence, out.payload.data(), out.payload.size(), whole);
        trace_('<', whole.data(), whole.size());
    }
    return PumpResult::Frame;
}

unsigned FramePump::interByteLeftMs() const {
    return remainingMs(lastByteAt_ + std::chrono::milliseconds(kInterByteTimeoutMs));
}

void FramePump::dropExpiredPartial() {
    // lastByteAt_ does not move here, so once the time-out has run out the loop ends only when the
    // decoder holds no partial frame.
    Frame dropped;
    while (decoder_.midFrame() && interByteLeftMs() == 0) decoder_.expire(dropped);
}

PumpResult FramePump::receive(Frame& out, unsigned waitMs) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    uint8_t chunk[kMaxFrame];
    for (;;) {
        const DecodeResult pending = decoder_.next(out);
        if (pending != DecodeResult::NeedMore) return classify(pending, out);
        if (decoder_.midFrame() && interByteLeftMs() == 0) {
            return classify(decoder_.expire(out), out);
        }
        const unsigned left = remainingMs(deadline);
        const unsigned wait = decoder_.midFrame() ? std::min(interByteLeftMs(), left) : left;
        // Tested after the decoder, so a call with waitMs 0 can still return a frame already fed,
        // but does not read the link.
        if (left == 0) return PumpResult::TimedOut;
        const int got = link_.readSome(chunk, std::min(decoder_.wanted(), sizeof chunk), wait);
        if (got < 0) return PumpResult::LinkFailed;
        if (got > 0) {
            lastByteAt_ = Clock::now();
            decoder_.feed(chunk, static_cast<size_t>(got));
        }
        // Nothing came: the loop checks which of the two waits ran out.
    }
}

}  // namespace proto
