#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "wave_path_size.h"
#include "wave_size.h"

// The POSIX twin of the slot's size query (wave_path_size_win.cpp): the file
// must open for reading, and its whole length is judged by the slot's rule.
unsigned long WaveSizeOfPath(const std::string& path) {
    if (path.empty()) return 0;
    // Not blocking: a pipe would hold the open until a writer comes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return 0;
    struct stat info;
    const bool known = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return known ? WaveSizeOfLength(static_cast<long long>(info.st_size)) : 0;
}

// The host spells a name in bytes, whatever their encoding.
unsigned long GetWaveFileSize(const char* path) { return path ? WaveSizeOfPath(path) : 0; }
