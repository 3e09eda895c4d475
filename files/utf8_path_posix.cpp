/*
 * Hands names through unchanged, since a POSIX path stores plain bytes.
 */
#include "utf8_path.h"

namespace files {

std::filesystem::path utf8Path(const std::string& text) { return std::filesystem::path(text); }

std::string utf8Text(const std::filesystem::path& path) { return path.string(); }

}  // namespace files
