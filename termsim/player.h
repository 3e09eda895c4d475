// "Plays" the committed prompts: reports each present slot and its playing
// time and, when a play command is set, runs it on the slot's WAV file.
#pragma once

#include <string>
#include <vector>

#include "request_log.h"
#include "store.h"

namespace termsim {

class Player {
public:
    Player(const Store& store, const WavFormat& format, std::string command)
        : store_(store), format_(format), command_(std::move(command)) {}

    std::vector<PlayedSlot> play(const std::vector<uint8_t>& package) const;

private:
    void run(const std::string& wavPath) const;

    const Store& store_;
    WavFormat format_;
    std::string command_;
};

}  // namespace termsim
