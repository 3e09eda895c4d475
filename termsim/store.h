// The terminal's permanent memory: the committed package and, derived from
// it, each slot's raw block and a playable WAV file. package.bin is the
// record: its rename is a commit's one commit point. Everything else a
// commit writes is derived from it, so a commit killed at any point leaves,
// once termsim has started again, exactly the previous set or exactly the
// new one (open() finishes or undoes what a broken commit left).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "crash_point.h"
#include "file_ops.h"
#include "options.h"

namespace termsim {

class Store {
public:
    Store(std::string directory, const WavFormat& format,
          files::CrashPoint crashPoint = files::CrashPoint());

    // Creates the folder if needed and brings it to its committed state:
    // leftovers of a broken commit (names ending in .tmp) are removed and
    // the slot files are made again from package.bin, or removed when
    // nothing is committed. `package` gets the committed package, empty when
    // there is none. False, with one line in `error`, when the folder holds
    // something termsim cannot take for its own (package.bin that is not a
    // regular file or not a wave package, a store name that is a folder or
    // a link).
    bool open(std::vector<uint8_t>& package, std::string& error);

    // Replaces the whole set with `package` (already checked well formed);
    // slot files of absent slots are removed. False when nothing changed.
    bool commit(const std::vector<uint8_t>& package, std::string& error);

    std::string path(const std::string& name) const { return directory_ + "/" + name; }
    std::string wavPath(int slot) const;

private:
    // One file of the set and its contents.
    struct Staged {
        std::string name;
        std::vector<uint8_t> bytes;
    };

    static bool holds(const std::vector<Staged>& files, const std::string& name);
    std::vector<Staged> slotFiles(const std::vector<uint8_t>& package) const;
    bool checkEntries(const std::vector<files::DirectoryEntry>& entries, std::string& error) const;
    bool removeLeftovers(const std::vector<files::DirectoryEntry>& entries, std::string& error);
    bool loadCommitted(std::vector<uint8_t>& package, std::string& error) const;
    bool writeSlotFiles(const std::vector<uint8_t>& package, std::string& error);
    bool stage(const std::vector<Staged>& files, std::string& error);
    bool publish(const std::vector<Staged>& files, std::string& error);
    void discard(const std::vector<Staged>& files);
    void step() { crashPoint_.beforeFileOperation(); }

    std::string directory_;
    WavFormat format_;
    files::CrashPoint crashPoint_;
};

// Writes `bytes` beside `path` under the store's temporary name, then renames
// it over `path`, so that the store's leftovers are recognised at start.
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error);

}  // namespace termsim
