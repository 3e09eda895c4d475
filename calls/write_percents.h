// A package write's progress as the library reports it: every whole percent
// in turn from 0, so that a bar driven by them never skips a step; at most 99
// while data are acknowledged, since the write is not through until the
// terminal has confirmed its end; then 100.
#pragma once

#include <cstdint>

namespace calls {

// Where the percents go: the program's window, or a host caller's function.
class PercentSink {
public:
    virtual ~PercentSink() = default;

    // The next whole percent, one above the last. May re-enter the library.
    virtual void percent(int value) = 0;
};

class WritePercents {
public:
    // A null sink reports nothing.
    explicit WritePercents(PercentSink* sink) : sink_(sink) {}

    // 0, before the first byte goes out.
    void start();

    // The terminal has acknowledged `acked` of `total` bytes.
    void acknowledged(uint32_t acked, uint32_t total);

    // The write is through: the remaining percents up to 100.
    void finish();

private:
    void advanceTo(int percent);

    PercentSink* const sink_;
    int reported_ = -1;
};

}  // namespace calls
