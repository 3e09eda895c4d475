// File names are UTF-8 text in termsim and tavctl on every system. On
// Windows the narrow file calls read a name through the ANSI code page, which
// on an English system cannot spell a Chinese name, so every name is handed
// to the system as UTF-16 through these two (utf8_path_win.cpp); elsewhere a
// name is its bytes (utf8_path_posix.cpp).
#pragma once

#include <filesystem>
#include <string>

namespace files {

// The path that UTF-8 `text` names. Bytes that are not UTF-8 become U+FFFD on
// Windows, never an exception.
std::filesystem::path utf8Path(const std::string& text);

// The UTF-8 text of `path`, the inverse of utf8Path.
std::string utf8Text(const std::filesystem::path& path);

}  // namespace files
