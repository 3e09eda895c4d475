#include <windows.h>

#include "wave_path_size.h"
#include "utf8_path.h"
#include "wave_handle_size.h"

// The slot's size query (wave_file_size.cpp) with the name given as
// UTF-16: the dialog's own narrow call cannot open a name its code page
// cannot spell. The same opening, the same whole length, the slot's rule.
unsigned long WaveSizeOfPath(const std::string& path) {
    if (path.empty()) return 0;
    return WaveSizeOfOpenedFile(CreateFileW(files::utf8Path(path).c_str(), GENERIC_READ,
                                            FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
}
