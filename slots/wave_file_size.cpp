#include <windows.h>

#include "slot_files.h"

unsigned long GetWaveFileSize(const char* path) {
    if (path == nullptr || path[0] == '\0') return 0;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    // The whole length is asked for: judged by its low 32 bits alone, a file
    // of 4 GiB and 100 bytes would pass as 100 bytes. A length that does not
    // fit below the 32-bit failure value counts as a failure.
    LARGE_INTEGER length;
    const BOOL known = GetFileSizeEx(file, &length);
    CloseHandle(file);
    if (!known || length.QuadPart < 0 || length.QuadPart >= INVALID_FILE_SIZE) return 0;
    return static_cast<unsigned long>(length.QuadPart);
}
