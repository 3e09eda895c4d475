// Paces one direction of the link like a serial line: 10 bit times per byte.
// With no rate set it never holds anything back.
#pragma once

#include <chrono>
#include <cstddef>

namespace termsim {

class LinePacer {
public:
    using Clock = std::chrono::steady_clock;

    explicit LinePacer(long baud) : baud_(baud) {}

    // Bytes that may move now, at most `wanted`.
    size_t allowance(Clock::time_point now, size_t wanted) const;

    // Records that `count` bytes moved at `now`.
    void consume(Clock::time_point now, size_t count);

    // When the line is free again; `now` when it already is.
    Clock::time_point freeAt(Clock::time_point now) const { return now < freeAt_ ? freeAt_ : now; }

private:
    // Small bursts keep the timing close to a real line without a wake-up
    // per byte.
    static constexpr size_t kBurst = 64;
    // Idle time is not saved up beyond this, or a burst after a pause would
    // run faster than the line.
    static constexpr std::chrono::microseconds kSlack{2000};

    long baud_;
    Clock::time_point freeAt_{};
};

}  // namespace termsim
