/*
 * POSIX side of the store's file steps: a new file is written and synced, renamed over the old
 * one, and its directory synced so that the rename lasts too. Apart from the directory sync, each
 * step returns false on failure and puts the path and the system's reason into `error`, which is
 * left alone on success.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "fd_io.h"
#include "file_ops.h"

namespace termsim {

bool makeDirectory(const std::string& path, std::string& error) {
    // mkdir creates the last level only, so the parent has to exist.
    if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) return true;
    error = "cannot create store " + path + ": " + std::strerror(errno);
    return false;
}

bool writeDurably(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    // fsync runs only after every byte was accepted; success means the data was flushed, not
    // merely handed to the kernel.
    const bool synced = writeFully(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    // The message is built before close, which may overwrite errno.
    if (!synced) error = "cannot write " + path + ": " + std::strerror(errno);
    close(fd);
    return synced;
}

bool replaceFile(const std::string& from, const std::string& to, std::string& error) {
    // rename works within one file system, so both paths must be on the same one.
    if (rename(from.c_str(), to.c_str()) == 0) return true;
    error = "cannot write " + to + ": " + std::strerror(errno);
    return false;
}

bool removeFile(const std::string& path, std::string& error) {
    if (unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    error = "cannot remove " + path + ": " + std::strerror(errno);
    return false;
}

void syncDirectory(const std::string& directory) {
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failure is not reported: the rename has already taken place by now.
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace termsim
