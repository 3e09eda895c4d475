// Loading string-table entries. A missing entry gives an empty string.
#pragma once

#include <windows.h>

#include <string>

// The entry in the 8-bit system code page.
std::string LoadResourceString(UINT id);

// The entry exactly as stored, whatever the system code page.
std::wstring LoadResourceStringW(UINT id);
