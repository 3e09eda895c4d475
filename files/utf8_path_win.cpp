/*
 * Converts names between UTF-8 and UTF-16, each way with one call to measure and a second to fill.
 */
#include <windows.h>

#include "utf8_path.h"

namespace files {

std::filesystem::path utf8Path(const std::string& text) {
    // The conversion call rejects a length of zero, so empty text is answered first.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // An explicit size means no terminator is counted: the two bytes of "é" give length 1.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, &wide[0], length);
    return std::filesystem::path(wide);
}

std::string utf8Text(const std::filesystem::path& path) {
    const std::wstring& wide = path.native();
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, &text[0], length, nullptr, nullptr);
    return text;
}

}  // namespace files
