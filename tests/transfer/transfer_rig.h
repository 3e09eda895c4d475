// What the write tests under Wine share: six slot files in a folder of their
// own, the program's settings file remembering them and pointing the device
// library at a fresh termsim, and the terminal's record of what it was asked.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "termsim_process.h"
#include "wav_fixtures.h"

namespace transfer_test {

using wavefix::Bytes;

// The program's own settings file: its slot paths and the library's link.
constexpr char kSettingsFile[] = "Morvandel.ini";

// Six PCM files of a few hundred bytes each, different per slot.
std::array<Bytes, 6> sixSampleBlocks();

class TransferRig {
public:
    TransferRig();
    ~TransferRig();
    TransferRig(const TransferRig&) = delete;
    TransferRig& operator=(const TransferRig&) = delete;

    // Writes slot k's WAV file around the samples `blocks[k]`. Returns false
    // (and sets `error`) on failure.
    bool writeSlots(const std::array<Bytes, 6>& blocks, std::string& error);
    // The Windows path of slot k's file.
    std::string slotPath(int slot) const;
    // Removes slot k's file (after the dialog has accepted it).
    void deleteSlot(int slot);
    // Remembers the six paths in section TYPE; `count` paths, the rest empty.
    void rememberPaths(int count = 6);
    // Remembers `path` for slot `slot`.
    void rememberPath(int slot, const std::string& path);
    // A Windows path of `length` characters inside the rig's folder.
    std::string pathOfLength(size_t length) const;

    // Starts termsim with `arguments` and points the library at it.
    bool startTermsim(const std::vector<std::string>& arguments, std::string& error);
    // Stops termsim (its store stays readable).
    void stopTermsim();
    // Points the library at a loopback port that nothing listens on.
    bool pointAtNothing(std::string& error);

    termsim_fixture::TermsimProcess* termsim() { return termsim_.get(); }

    // Requests as "op kind/code [arg] [bytes] status", e.g. "command 129 1 ok".
    std::vector<std::string> requests() const;
    // The committed package, empty when none.
    Bytes committedPackage() const;

private:
    termsim_fixture::TempDir files_;
    std::unique_ptr<termsim_fixture::TermsimProcess> termsim_;
};

}  // namespace transfer_test
