/*
 * Gives a decoder the same read, seek and size calls over a file or a block of memory. Each source
 * takes its size at construction and checks seeks against it; the very end is a valid position. A
 * short count is how a read reports that the bytes ran out.
 */
#include "byte_source.h"

#include <cstring>
#include <fstream>

#include "utf8_path.h"

namespace decode {
namespace {

class FileSource : public ByteSource {
public:
    // Goes to the end to learn the size, then back to the start. If the open failed, the stream
    // stays in its failed state, the size is 0 and opened() returns false.
    explicit FileSource(const std::string& path) : file_(files::utf8Path(path), std::ios::binary) {
        file_.seekg(0, std::ios::end);
        size_ = file_ ? static_cast<uint64_t>(file_.tellg()) : 0;
        file_.seekg(0);
    }
    bool opened() const { return static_cast<bool>(file_); }

    size_t read(uint8_t* into, size_t count) override {
        file_.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(count));
        const size_t got = static_cast<size_t>(file_.gcount());
        // Reading past the end sets the stream's fail bit, which would make later reads fail and
        // opened() return false; gcount() has already been taken.
        file_.clear();
        return got;
    }
    bool seek(uint64_t offset) override {
        if (offset > size_) return false;
        file_.clear();
        file_.seekg(static_cast<std::streamoff>(offset));
        return static_cast<bool>(file_);
    }
    uint64_t size() const override { return size_; }

private:
    std::ifstream file_;
    uint64_t size_ = 0;
};

class MemorySource : public ByteSource {
public:
    MemorySource(const uint8_t* bytes, size_t length) : bytes_(bytes), length_(length) {}

    size_t read(uint8_t* into, size_t count) override {
        // at_ never passes length_, so the subtraction cannot wrap: with length 10, position 8 and
        // count 4, 2 bytes are taken.
        const size_t taken = count < length_ - at_ ? count : length_ - at_;
        // memcpy may not be given a null pointer even for 0 bytes, and an empty source may hold
        // one.
        if (taken > 0) std::memcpy(into, bytes_ + at_, taken);
        at_ += taken;
        return taken;
    }
    bool seek(uint64_t offset) override {
        if (offset > length_) return false;
        at_ = static_cast<size_t>(offset);
        return true;
    }
    uint64_t size() const override { return length_; }

private:
    const uint8_t* bytes_;
    size_t length_;
    size_t at_ = 0;
};

}  // namespace

std::unique_ptr<ByteSource> fileSource(const std::string& path) {
    auto source = std::make_unique<FileSource>(path);
    if (!source->opened()) return nullptr;
    return source;
}

std::unique_ptr<ByteSource> memorySource(const uint8_t* bytes, size_t length) {
    return std::make_unique<MemorySource>(bytes, length);
}

}  // namespace decode
