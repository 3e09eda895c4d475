// The terminal's permanent memory: the committed package and, derived from
// it, each slot's raw block and a playable WAV file. Every file is replaced
// atomically and only on a verified commit, so a failed or broken-off
// transfer, or a kill of termsim, leaves the previous prompts in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "crash_point.h"
#include "options.h"

namespace termsim {

class Store {
public:
    Store(std::string directory, const WavFormat& format, CrashPoint crashPoint = CrashPoint());

    // Creates the directory if needed.
    bool prepare(std::string& error);

    // Replaces the whole set with `package` (already checked well formed);
    // slot files of absent slots are removed.
    bool commit(const std::vector<uint8_t>& package, std::string& error);

    // The package committed by an earlier run, if package.bin holds one.
    bool loadCommitted(std::vector<uint8_t>& package) const;

    // At start: loads the committed package and makes the slot files match
    // it. True with an empty `package` when nothing was committed yet.
    bool restore(std::vector<uint8_t>& package, std::string& error);

    std::string path(const std::string& name) const { return directory_ + "/" + name; }
    std::string wavPath(int slot) const;

private:
    std::string directory_;
    WavFormat format_;
    CrashPoint crashPoint_;
};

// Writes `bytes` to a temporary file beside `path`, syncs it and renames it
// over `path`.
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error);

}  // namespace termsim
