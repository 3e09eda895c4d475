#include <windows.h>

#include "slot_files.h"
#include "wave_size.h"

unsigned long GetWaveFileSize(const char* path) {
    if (path == nullptr || path[0] == '\0') return 0;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    // The whole length is asked for, so that a length past 4 GiB is not
    // judged by its low 32 bits.
    LARGE_INTEGER length;
    const BOOL known = GetFileSizeEx(file, &length);
    CloseHandle(file);
    return known ? WaveSizeOfLength(length.QuadPart) : 0;
}
