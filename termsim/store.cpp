#include "store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "wav_file.h"
#include "wave_package.h"

namespace termsim {
namespace {

bool syncDirectory(const std::string& directory) {
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

std::string slotName(int slot, const char* extension) {
    return "slot" + std::to_string(slot) + extension;
}

bool removeIfPresent(const std::string& path, std::string& error) {
    if (unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    error = "cannot remove " + path + ": " + std::strerror(errno);
    return false;
}

}  // namespace

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes,
                         std::string& error) {
    const std::string temporary = path + ".tmp";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + temporary + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        done += static_cast<size_t>(written);
    }
    const bool synced = done == bytes.size() && fsync(fd) == 0;
    close(fd);
    if (!synced || rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

Store::Store(std::string directory, const WavFormat& format)
    : directory_(std::move(directory)), format_(format) {}

bool Store::prepare(std::string& error) {
    if (mkdir(directory_.c_str(), 0755) == 0 || errno == EEXIST) return true;
    error = "cannot create store " + directory_ + ": " + std::strerror(errno);
    return false;
}

std::string Store::wavPath(int slot) const { return path(slotName(slot, ".wav")); }

// package.bin, the record of what is committed, is written last; a kill in
// the middle of a commit leaves it naming the old set, and the next start
// rebuilds the slot files from it (restore).
bool Store::commit(const std::vector<uint8_t>& package, std::string& error) {
    const wavepkg::Header header = wavepkg::decodeHeader(package.data());
    for (int slot = 0; slot < wavepkg::kSlotCount; ++slot) {
        const std::string raw = path(slotName(slot, ".raw"));
        const std::string wav = wavPath(slot);
        if (!header.present[slot]) {
            if (!removeIfPresent(raw, error) || !removeIfPresent(wav, error)) return false;
            continue;
        }
        const uint8_t* block = package.data() + wavepkg::blockOffset(header, slot);
        const std::vector<uint8_t> samples(block, block + header.length[slot]);
        if (!writeFileAtomically(raw, samples, error) ||
            !writeFileAtomically(wav, makeWav(samples.data(), samples.size(), format_), error)) {
            return false;
        }
    }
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
