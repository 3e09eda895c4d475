#include "input_file.h"

#include <filesystem>
#include <system_error>

#include "utf8_path.h"

namespace tavctl {

std::string notAFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code failure;
    // status() follows a link and opens nothing, so it cannot block.
    switch (fs::status(files::utf8Path(path), failure).type()) {
        case fs::file_type::fifo:
            return "a pipe, not a file";
        case fs::file_type::socket:
            return "a socket, not a file";
        case fs::file_type::character:
        case fs::file_type::block:
            return "a device, not a file";
        default:
            return "";
    }
}

}  // namespace tavctl
