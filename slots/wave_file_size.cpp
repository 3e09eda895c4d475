/*
 * Opens the named file for reading and passes the handle on, to be measured, judged and closed
 * there.
 */
#include <windows.h>

#include "slot_files.h"
#include "wave_handle_size.h"

unsigned long GetWaveFileSize(const char* path) {
    if (path == nullptr || path[0] == '\0') return 0;
    return WaveSizeOfOpenedFile(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}
