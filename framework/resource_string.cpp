#include "resource_string.h"

#include "win_app.h"

std::wstring LoadResourceStringW(UINT id) {
    // With a zero size the loader hands out a pointer into the resource itself,
    // so entries of any length come back whole.
    const wchar_t* text = nullptr;
    const int length = ::LoadStringW(GetResourceHandle(), id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || text == nullptr) return std::wstring();
    return std::wstring(text, static_cast<std::size_t>(length));
}

std::string LoadResourceString(UINT id) {
    const std::wstring wide = LoadResourceStringW(id);
    if (wide.empty()) return std::string();
    const int wideLength = static_cast<int>(wide.size());
    const int size =
        ::WideCharToMultiByte(CP_ACP, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) {
        ::WideCharToMultiByte(CP_ACP, 0, wide.data(), wideLength, &text[0], size, nullptr, nullptr);
    }
    return text;
}
