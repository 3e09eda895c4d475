#include "wave_handle_size.h"

#include "wave_size.h"

unsigned long WaveSizeOfOpenedFile(HANDLE file) {
    if (file == INVALID_HANDLE_VALUE) return 0;
    // The whole length is asked for, so that a length past 4 GiB is not
    // judged by its low 32 bits.
    LARGE_INTEGER length;
    const BOOL known = GetFileSizeEx(file, &length);
    CloseHandle(file);
    return known ? WaveSizeOfLength(length.QuadPart) : 0;
}
