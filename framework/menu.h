// CMenu: names a menu the wrapper does not own (the window's system menu).
#pragma once

#include <windows.h>

class CMenu {
public:
    HMENU m_hMenu = nullptr;

    CMenu() = default;
    explicit CMenu(HMENU menu) : m_hMenu(menu) {}

    explicit operator bool() const { return m_hMenu != nullptr; }

    BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const char* text = nullptr);
    // The wide form, for texts that must not go through the 8-bit code page.
    BOOL AppendMenu(UINT flags, UINT_PTR id, const wchar_t* text);
};
