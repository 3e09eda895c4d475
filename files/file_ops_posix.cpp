/*
 * Carries out the file operations with POSIX calls, turning errno into a readable `error` text
 * where a caller is told of a failure. A lasting replacement takes three steps: writeDurably puts
 * the bytes on disk under one name, replaceFile renames that over the target, and syncDirectory
 * asks for the folder's changed entry to be stored. Paths are examined with lstat and files opened
 * with O_NOFOLLOW, so a link in the last place is seen as a link.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_ops.h"

namespace files {
namespace {

// Reads errno, so call it before close() or anything else that may change errno.
std::string failure(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

EntryKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return EntryKind::File;
    if (S_ISDIR(mode)) return EntryKind::Directory;
    if (S_ISLNK(mode)) return EntryKind::Link;
    return EntryKind::Other;
}

// A regular file takes what it is given or fails; there is no room to wait for.
bool writeFully(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        // A signal interrupted the call before anything was written, so the same range is tried
        // again.
        if (written < 0 && errno == EINTR) continue;
        // Zero counts as failure too; otherwise the loop could spin without progress.
        if (written <= 0) return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

EntryKind entryKind(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0) {
        // ENOTDIR means a parent is not a folder, so nothing can exist there. Other errors, such
        // as a denied search, give Other, so the name is not taken for free.
        return errno == ENOENT || errno == ENOTDIR ? EntryKind::Missing : EntryKind::Other;
    }
    return kindOf(info.st_mode);
}

bool listDirectory(const std::string& directory, std::vector<DirectoryEntry>& entries,
                   std::string& error) {
    DIR* folder = opendir(directory.c_str());
    if (!folder) {
        error = failure("cannot read", directory);
        return false;
    }
    // Cleared only once the folder is open, so a failed open leaves the caller's list as it was.
    entries.clear();
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        entries.push_back({name, entryKind(directory + "/" + name)});
    }
    closedir(folder);
    return true;
}

bool makeDirectory(const std::string& path, std::string& error) {
    if (mkdir(path.c_str(), 0755) == 0) return true;
    if (errno != EEXIST) {
        error = failure("cannot create store", path);
        return false;
    }
    struct stat info {};
    // stat follows links, so a link to a folder is accepted as the store.
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
    error = "store " + path + " is not a folder";
    return false;
}

bool readFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = failure("cannot read", path);
        return false;
    }
    bytes.clear();
    uint8_t chunk[65536];
    ssize_t got = 0;
    // A 70000-byte file may arrive as 65536, then 4464, then 0 bytes, which ends the loop; an
    // interrupted read goes round again without adding anything.
    while ((got = read(fd, chunk, sizeof chunk)) > 0 || (got < 0 && errno == EINTR)) {
        if (got > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    }
    if (got < 0) error = failure("cannot read", path);
    close(fd);
    return got == 0;
}

bool writeDurably(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    // The old content is gone from here on, even if a later step fails. O_EXCL then insists on
    // creating a new file.
    if (!removeFile(path, error)) return false;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = failure("cannot create", path);
        return false;
    }
    // fsync runs only after every byte is written; a failure leaves the partial file in place.
    const bool synced = writeFully(fd, bytes) && fsync(fd) == 0;
    if (!synced) error = failure("cannot write", path);
    close(fd);
    return synced;
}

bool replaceFile(const std::string& from, const std::string& to, std::string& error) {
    if (rename(from.c_str(), to.c_str()) == 0) return true;
    error = failure("cannot write", to);
    return false;
}

// rename() would also replace an empty folder at `to`; the check keeps the
// rule the same as on Windows, where a name taken always fails.
bool renameFolder(const std::string& from, const std::string& to, std::string& error) {
    if (entryKind(to) != EntryKind::Missing) {
        // No system call failed here, so errno is set by hand for failure() to report.
        errno = EEXIST;
    } else if (rename(from.c_str(), to.c_str()) == 0) {
        return true;
    }
    error = failure("cannot rename " + from + " to", to);
    return false;
}

bool removeFile(const std::string& path, std::string& error) {
    // A file already missing counts as removed, which lets writeDurably start on a fresh name.
    if (unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    error = failure("cannot remove", path);
    return false;
}

const char kPathSeparator = '/';

bool removeEmptyDirectory(const std::string& path, std::string& error) {
    // rmdir refuses a folder that still has entries, so content is not lost here.
    if (rmdir(path.c_str()) == 0) return true;
    error = failure("cannot remove", path);
    return false;
}

void syncDirectory(const std::string& directory) {
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: the caller is not told of a failure.
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

FILE* openForAppend(const std::string& path, std::string& error) {
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    FILE* file = fd < 0 ? nullptr : fdopen(fd, "ab");
    if (!file) {
        error = failure("cannot open", path);
        // fdopen takes over the descriptor only on success; after a failure it must be closed
        // here, once the error text is made.
        if (fd >= 0) close(fd);
    }
    return file;
}

}  // namespace files
