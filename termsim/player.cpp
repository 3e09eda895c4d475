/*
 * Walks the slots a package's header marks present, works out each one's playing time from its
 * length and the WAV format, and returns them in slot order. With a play command set, a slot's WAV
 * file is played to its end before the next slot is looked at.
 */
#include "player.h"

#include <cstdio>
#include <sstream>

#include "platform.h"
#include "wav_writer.h"
#include "wave_package.h"

namespace termsim {
namespace {

// The command is split at blanks; there is no shell, so no quoting either.
std::vector<std::string> splitWords(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

}  // namespace

std::vector<PlayedSlot> Player::play(const std::vector<uint8_t>& package) const {
    std::vector<PlayedSlot> played;
    // No size is passed on, so the package must hold at least a whole header.
    const proto::wavepkg::Header header = proto::wavepkg::decodeHeader(package.data());
    for (int slot = 0; slot < proto::wavepkg::kSlotCount; ++slot) {
        if (!header.present[slot]) continue;
        PlayedSlot entry;
        entry.slot = slot;
        entry.seconds = wavfile::playSeconds(header.length[slot], format_);
        played.push_back(entry);
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f", entry.seconds);
        RequestLog::note("termsim: playing slot " + std::to_string(slot) + " (" + seconds + " s)");
        if (!command_.empty()) run(store_.wavPath(slot));
    }
    return played;
}

void Player::run(const std::string& wavPath) const {
    std::vector<std::string> words = splitWords(command_);
    // Added after the split, so a path with blanks stays one argument.
    words.push_back(wavPath);
    if (!runCommand(words)) RequestLog::note("termsim: play command failed on " + wavPath);
}

}  // namespace termsim
