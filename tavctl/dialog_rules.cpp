#include "dialog_rules.h"

#include <fstream>

#include "wave_extract.h"
#include "wave_size.h"

#ifdef _WIN32
#include "slot_files.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tavctl {
namespace {

// The slot files of a build: paths read as they are now, like the dialog
// rereads its path edits at every build.
class PathFiles : public wavebuild::SlotFiles {
public:
    explicit PathFiles(const std::vector<std::string>& paths) : paths_(paths) {}

    uint32_t fileSize(int slot) override {
        return hasPath(slot) ? static_cast<uint32_t>(dialogFileSize(paths_[slot])) : 0;
    }

    bool readFile(int slot, unsigned char* buffer, uint32_t count) override {
        if (!hasPath(slot)) return false;
        std::ifstream file(paths_[slot], std::ios::binary);
        if (!file) return false;
        file.read(reinterpret_cast<char*>(buffer), count);
        return static_cast<uint32_t>(file.gcount()) == count;
    }

private:
    bool hasPath(int slot) const { return slot >= 0 && static_cast<size_t>(slot) < paths_.size(); }

    const std::vector<std::string>& paths_;
};

}  // namespace

#ifdef _WIN32
unsigned long dialogFileSize(const std::string& path) { return GetWaveFileSize(path.c_str()); }
#else
// The POSIX twin of the slot's size query (slots/wave_file_size.cpp): the file
// must open for reading, and its whole length is judged by the slot's rule.
unsigned long dialogFileSize(const std::string& path) {
    if (path.empty()) return 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat info;
    const bool known = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return known ? WaveSizeOfLength(static_cast<long long>(info.st_size)) : 0;
}
#endif

bool dialogAcceptsSize(unsigned long size) { return IsAcceptedWaveSize(size); }

unsigned long dialogLargestFile() { return kLargestWaveFile; }

BuiltPackage buildDialogPackage(const std::vector<std::string>& paths) {
    std::vector<unsigned char> file(wavebuild::kFileAreaSize);
    std::vector<unsigned char> package(wavebuild::kPackageAreaSize);
    std::vector<unsigned char> send(wavebuild::kSendAreaSize);
    PathFiles files(paths);
    const uint32_t total =
        wavebuild::buildPackage(files, {file.data(), package.data(), send.data()});
    BuiltPackage built;
    built.header = wavepkg::decodeHeader(send.data());
    built.bytes.assign(send.begin(), send.begin() + wavepkg::kHeaderSize + total);
    return built;
}

}  // namespace tavctl
