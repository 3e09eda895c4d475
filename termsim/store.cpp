#include "store.h"

#include <fstream>
#include <iterator>

#include "file_ops.h"
#include "wav_file.h"
#include "wave_package.h"

namespace termsim {
namespace {

std::string slotName(int slot, const char* extension) {
    return "slot" + std::to_string(slot) + extension;
}

}  // namespace

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error) {
    const std::string temporary = path + ".tmp";
    if (writeDurably(temporary, bytes, error) && replaceFile(temporary, path, error)) return true;
    std::string ignored;
    removeFile(temporary, ignored);
    return false;
}

Store::Store(std::string directory, const WavFormat& format, CrashPoint crashPoint)
    : directory_(std::move(directory)), format_(format), crashPoint_(crashPoint) {}

bool Store::prepare(std::string& error) { return makeDirectory(directory_, error); }

std::string Store::wavPath(int slot) const { return path(slotName(slot, ".wav")); }

// package.bin, the record of what is committed, is written last; a kill in
// the middle of a commit leaves it naming the old set, and the next start
// rebuilds the slot files from it (restore).
bool Store::commit(const std::vector<uint8_t>& package, std::string& error) {
    const wavepkg::Header header = wavepkg::decodeHeader(package.data());
    for (int slot = 0; slot < wavepkg::kSlotCount; ++slot) {
        const std::string raw = path(slotName(slot, ".raw"));
        const std::string wav = wavPath(slot);
        crashPoint_.beforeFileOperation();
        if (!header.present[slot]) {
            if (!removeFile(raw, error) || !removeFile(wav, error)) return false;
            continue;
        }
        const uint8_t* block = package.data() + wavepkg::blockOffset(header, slot);
        const std::vector<uint8_t> samples(block, block + header.length[slot]);
        crashPoint_.beforeFileOperation();
        if (!writeFileAtomically(raw, samples, error) ||
            !writeFileAtomically(wav, makeWav(samples.data(), samples.size(), format_), error)) {
            return false;
        }
    }
    crashPoint_.beforeFileOperation();
    if (!writeFileAtomically(path("package.bin"), package, error)) return false;
    syncDirectory(directory_);
    return true;
}

bool Store::restore(std::vector<uint8_t>& package, std::string& error) {
    if (!loadCommitted(package)) return true;
    return commit(package, error);
}

bool Store::loadCommitted(std::vector<uint8_t>& package) const {
    std::ifstream in(path("package.bin"), std::ios::binary);
    if (!in) return false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (!wavepkg::isWellFormed(bytes.data(), bytes.size())) return false;
    package = std::move(bytes);
    return true;
}

}  // namespace termsim
