/*
 * Turns a list of file paths into one finished package in memory. PathFiles answers the builder's
 * two questions about a slot, its size and then its content, from disk. buildPackageFromPaths
 * lends the builder three temporary areas and copies the header and the used bytes out of the send
 * area before they go.
 */
#include "path_package.h"

#include <fstream>

#include "slot_table.h"
#include "utf8_path.h"
#include "wave_extract.h"
#include "wave_path_size.h"

namespace wavebuild {
namespace {

static_assert(SLOT_COUNT == proto::wavepkg::kSlotCount,
              "the dialog's slots are the package's slots");

// The slot files of a build: paths read as they are now, like the dialog
// rereads its path edits at every build.
class PathFiles : public SlotFiles {
public:
    explicit PathFiles(const std::vector<std::string>& paths) : paths_(paths) {}

    uint32_t fileSize(int slot) override {
        return hasPath(slot) ? static_cast<uint32_t>(WaveSizeOfPath(paths_[slot])) : 0;
    }

    bool readFile(int slot, unsigned char* buffer, uint32_t count) override {
        if (!hasPath(slot)) return false;
        std::ifstream file(files::utf8Path(paths_[slot]), std::ios::binary);
        if (!file) return false;
        file.read(reinterpret_cast<char*>(buffer), count);
        // A file that shrank after its size was taken delivers fewer bytes, so the read fails and
        // the slot becomes absent.
        return static_cast<uint32_t>(file.gcount()) == count;
    }

private:
    bool hasPath(int slot) const { return slot >= 0 && static_cast<size_t>(slot) < paths_.size(); }

    // A reference, so the caller's vector must outlive this object.
    const std::vector<std::string>& paths_;
};

}  // namespace

BuiltPackage buildPackageFromPaths(const std::vector<std::string>& paths) {
    std::vector<unsigned char> file(slots::kFileAreaSize);
    std::vector<unsigned char> package(slots::kPackageAreaSize);
    std::vector<unsigned char> send(slots::kSendAreaSize);
    PathFiles files(paths);
    const uint32_t total = buildPackage(files, {file.data(), package.data(), send.data()});
    BuiltPackage built;
    built.header = proto::wavepkg::decodeHeader(send.data());
    // total leaves out the header: blocks of 300 bytes in all give 318 bytes here.
    built.bytes.assign(send.begin(), send.begin() + proto::wavepkg::kHeaderSize + total);
    return built;
}

}  // namespace wavebuild
