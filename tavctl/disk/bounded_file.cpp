#include "bounded_file.h"

#include <algorithm>
#include <cerrno>
#include <algorithm>
#include <cstring>
#include <fstream>

#include "input_file.h"
#include "utf8_path.h"

namespace tavctl {

BoundedRead readFileAtMost(const std::string& path, size_t limit, std::vector<uint8_t>& bytes,
                           std::string& reason) {
    bytes.clear();
    reason = notAFile(path);
    if (!reason.empty()) return BoundedRead::Unreadable;
    errno = 0;
    std::ifstream file(files::utf8Path(path), std::ios::binary);
    if (!file) {
        reason = errno != 0 ? std::strerror(errno) : "the file cannot be opened";
        return BoundedRead::Unreadable;
    }
    // In pieces, so that a large limit costs only what the file holds.
    constexpr size_t kPiece = 64 * 1024;
    while (bytes.size() <= limit) {
        const size_t had = bytes.size();
        bytes.resize(had + std::min(kPiece, limit + 1 - had));
        file.read(reinterpret_cast<char*>(bytes.data() + had),
                  static_cast<std::streamsize>(bytes.size() - had));
        bytes.resize(had + static_cast<size_t>(file.gcount()));
        if (file.eof()) break;
        if (!file) {
            reason = errno != 0 ? std::strerror(errno) : "the file cannot be read";
            bytes.clear();
            return BoundedRead::Unreadable;
        }
    }
    return bytes.size() > limit ? BoundedRead::TooLarge : BoundedRead::Read;
}

}  // namespace tavctl
