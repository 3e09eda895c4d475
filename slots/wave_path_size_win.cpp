#include <windows.h>

#include "utf8_path.h"
#include "wave_path_size.h"
#include "wave_size.h"

namespace {

// The whole length of `file` judged by the slot's size rule, 0 when it did
// not open (INVALID_HANDLE_VALUE) or cannot be measured. Closes `file`. The
// whole length is asked for, so that a length past 4 GiB is not judged by its
// low 32 bits.
unsigned long WaveSizeOfOpenedFile(HANDLE file) {
    if (file == INVALID_HANDLE_VALUE) return 0;
    LARGE_INTEGER length;
    const BOOL known = GetFileSizeEx(file, &length);
    CloseHandle(file);
    return known ? WaveSizeOfLength(length.QuadPart) : 0;
}

}  // namespace

// The name given as UTF-16: the dialog's narrow call cannot open a name its
// code page cannot spell. The same opening, the same whole length, the rule.
unsigned long WaveSizeOfPath(const std::string& path) {
    if (path.empty()) return 0;
    return WaveSizeOfOpenedFile(CreateFileW(files::utf8Path(path).c_str(), GENERIC_READ,
                                            FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
}

unsigned long GetWaveFileSize(const char* path) {
    if (path == nullptr || path[0] == '\0') return 0;
    return WaveSizeOfOpenedFile(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}
