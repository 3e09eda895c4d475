/*
 * Prepares everything a transfer test needs and reads back what came of it. Slot files are written
 * to a folder of the rig's own, their paths and termsim's port go into the settings file, and the
 * requests and the stored package are fetched from the termsim process afterwards. The settings
 * file is shared state: it is removed on construction and again on destruction, so that one test's
 * paths and port do not reach the next. Calls that need termsim cope with none having been
 * started.
 */
#include "transfer_rig.h"

#include <windows.h>

#include <string>

#include "comm_settings.h"
#include "request_summary.h"
#include "settings_keys.h"
#include "slot_table.h"

namespace transfer_test {
std::array<Bytes, 6> sixSampleBlocks() {
    // The sizes all differ, so a block that lands in the wrong slot also shows in the lengths.
    const size_t sizes[6] = {400, 520, 300, 610, 256, 777};
    std::array<Bytes, 6> blocks;
    for (int k = 0; k < 6; ++k) blocks[k] = wavefix::samples(sizes[k], static_cast<uint8_t>(k + 1));
    return blocks;
}

TransferRig::TransferRig() : files_("transfer") {
    termsim_fixture::removeSettingsFile(kSettingsFile);
}

TransferRig::~TransferRig() {
    // termsim is stopped before the settings that point to it are removed.
    stopTermsim();
    termsim_fixture::removeSettingsFile(kSettingsFile);
}

bool TransferRig::writeSlots(const std::array<Bytes, 6>& blocks, std::string& error) {
    if (!files_.valid()) {
        error = "no folder for the slot files";
        return false;
    }
    for (int k = 0; k < 6; ++k) {
        if (!wavefix::writeFile(slotPath(k), wavefix::wav(blocks[k]))) {
            error = "cannot write " + slotPath(k);
            return false;
        }
    }
    return true;
}

std::string TransferRig::slotPath(int slot) const {
    return files_.localFile("slot" + std::to_string(slot) + ".wav");
}

void TransferRig::deleteSlot(int slot) { DeleteFileA(slotPath(slot).c_str()); }

// Writes each slot, not just the first `count`: the others get an empty path, which overwrites one
// remembered earlier.
void TransferRig::rememberPaths(int count) {
    for (int k = 0; k < SLOT_COUNT; ++k) {
        rememberPath(k, k < count ? slotPath(k) : "");
    }
}

void TransferRig::rememberPath(int slot, const std::string& path) {
    WritePrivateProfileStringA(settings::kSlotSection, settings::slotKey(slot), path.c_str(),
                               kSettingsFile);
}

// `length` must be at least the folder's length plus 4 for the extension, since the subtraction is
// unsigned and would wrap. For a folder of 30 characters and a length of 260, the name is 226
// letters.
std::string TransferRig::pathOfLength(size_t length) const {
    const std::string folder = files_.localPath() + "\\";
    const std::string extension = ".wav";
    return folder + std::string(length - folder.size() - extension.size(), 'p') + extension;
}

bool TransferRig::startTermsim(const std::vector<std::string>& arguments, std::string& error) {
    termsim_ = termsim_fixture::TermsimProcess::start(arguments, error);
    if (!termsim_) return false;
    // The port is known only once termsim runs, so the settings are written after the start; a
    // failed start leaves them unchanged.
    termsim_fixture::writeTcpSettings(kSettingsFile, termsim_->port());
    return true;
}

void TransferRig::stopTermsim() {
    // The process object is kept after the stop, so requests() and committedPackage() still have
    // one to ask.
    if (termsim_) termsim_->stop();
}

// A termsim started and stopped again leaves the library pointed at a port
// that nothing listens on any more.
bool TransferRig::pointAtNothing(std::string& error) {
    if (!startTermsim({}, error)) return false;
    // A stop that fails is reported as an error, because termsim might then still be listening on
    // the port.
    if (termsim_->stop() != 0) {
        error = "termsim did not stop on request: " + termsim_->errors();
        return false;
    }
    return true;
}

std::vector<std::string> TransferRig::requests() const {
    std::vector<std::string> out;
    if (!termsim_) return out;
    for (const std::string& line : termsim_->requestLines()) {
        out.push_back(fixture::summariseRequest(line));
    }
    return out;
}

// Gives an empty result when no termsim was ever started, so a test expecting a package fails on
// the comparison instead of crashing.
Bytes TransferRig::committedPackage() const {
    if (!termsim_) return {};
    const std::string bytes = termsim_->readStoreFile("package.bin");
    return Bytes(bytes.begin(), bytes.end());
}

}  // namespace transfer_test
