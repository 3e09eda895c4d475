#include <windows.h>
#include <commdlg.h>

#include <cstring>

#include "wave_chooser.h"

namespace {

// 0x8804: the folder must exist, no read-only check box, no file from a
// write-protected folder.
constexpr DWORD kChooserFlags = OFN_NOREADONLYRETURN | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;

constexpr DWORD kInitialDirSize = 256;
constexpr DWORD kChosenPathSize = 260;

// The process's current directory, or an empty string (the platform then
// picks the folder) when it cannot be had or does not fit.
void ReadInitialDirectory(char (&dir)[kInitialDirSize]) {
    const DWORD length = GetCurrentDirectoryA(kInitialDirSize, dir);
    if (length == 0 || length >= kInitialDirSize) std::memset(dir, 0, sizeof dir);
}

}  // namespace

int ChooseWaveFile(char* path, const char* filter) {
    char initialDir[kInitialDirSize] = {};
    ReadInitialDirectory(initialDir);
    char chosen[kChosenPathSize] = {};

    OPENFILENAMEA request;
    std::memset(&request, 0, sizeof request);
    // The structure's early form (76 bytes in the 32-bit program), without the
    // fields that later platform versions appended.
    request.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    request.hwndOwner = GetFocus();
    request.lpstrFilter = filter;
    request.nFilterIndex = 1;
    request.lpstrFile = chosen;
    request.nMaxFile = kChosenPathSize;
    request.lpstrInitialDir = initialDir;
    request.Flags = kChooserFlags;

    if (!GetOpenFileNameA(&request)) return 0;
    std::memcpy(path, chosen, std::strlen(chosen) + 1);
    return 1;
}
