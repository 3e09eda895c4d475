// Many termsim processes on loopback, each with its own store and port, and
// what a benchmark needs of them: a terminals file for tavctl and a check
// of what each one committed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "test_fixtures.h"

namespace bench {

class TerminalFarm {
public:
    // Starts `count` terminals under `root`, each paced at `lineRate` baud.
    // Null, with the reason in `error`, when one of them does not start.
    static std::unique_ptr<TerminalFarm> start(size_t count, long lineRate, const std::string& root,
                                               std::string& error);

    size_t size() const { return terminals_.size(); }
    // Terminal `index`'s address, as tavctl takes it.
    std::string address(size_t index) const { return terminals_[index]->address(); }

    // Writes a terminals file naming the first `count` terminals; false on failure.
    bool writeTerminalsFile(const std::string& path, size_t count) const;

    // Names of those of the first `count` terminals whose committed package
    // is not `expected` byte for byte.
    std::vector<std::string> notHolding(const std::vector<uint8_t>& expected, size_t count) const;

    // CPU seconds (user + system) all the terminals have used so far; their
    // pacing is done in software and competes with tavctl for the processors.
    double cpuSeconds() const;

private:
    TerminalFarm() = default;
    static std::string nameOf(size_t index);

    std::vector<std::unique_ptr<termsim::TerminalUnderTest>> terminals_;
};

}  // namespace bench
