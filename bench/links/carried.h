// What crossed a benchmark link, counted as the far end received it: the
// bytes a write cost the line, and where a cut falls.
#pragma once

#include <cstddef>
#include <cstdint>

namespace benchlinks {

struct Carried {
    size_t toTerminal = 0;
    size_t toClient = 0;
};

// One direction's bytes handed on, towards its cut and into the link's total.
class HandedOn {
public:
    // `cutAfter` 0: the direction is never cut.
    HandedOn(size_t cutAfter, size_t& total)
        : limit_(cutAfter ? cutAfter : SIZE_MAX), total_(total) {}

    size_t room() const { return limit_ - count_; }
    bool cut() const { return count_ == limit_; }
    void add(size_t bytes) {
        count_ += bytes;
        total_ += bytes;
    }

private:
    size_t limit_;
    size_t& total_;
    size_t count_ = 0;
};

}  // namespace benchlinks
