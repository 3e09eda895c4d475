// What a broken offered write had received, kept for a stated time so that
// the next write of the same offer is told how much of its stream the
// terminal has and sends only the rest. One write is kept at a time: the
// one broken last.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace termsim {

class KeptWrite {
public:
    using Clock = std::chrono::steady_clock;

    // `keepFor` 0: nothing is ever kept.
    explicit KeptWrite(std::chrono::seconds keepFor) : keepFor_(keepFor) {}

    // Keeps `received`, the stream's first bytes, under `key` (what makes the
    // stream the same: the offer and the terminal's answer to it).
    void keep(std::vector<uint8_t> key, std::vector<uint8_t> received, Clock::time_point now);

    // The bytes kept under `key`, if they are not older than the stated time;
    // they are handed over once, and anything else kept is forgotten too.
    std::vector<uint8_t> take(const std::vector<uint8_t>& key, Clock::time_point now);

private:
    std::chrono::seconds keepFor_;
    std::vector<uint8_t> key_;
    std::vector<uint8_t> received_;
    Clock::time_point keptAt_;
};

}  // namespace termsim
