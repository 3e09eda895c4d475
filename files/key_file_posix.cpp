/*
 * Opens the key file, checks its type and permissions through the descriptor, and only then reads
 * it. A failed check clears ok, which skips the read loop but still reaches the close.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "key_file.h"

namespace files {

bool readKeyFileStart(const std::string& path, size_t most, std::string& bytes,
                      std::string& error) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO, which the
    // regular file check then refuses.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = "cannot read the key file " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat status {};
    bool ok = ::fstat(fd, &status) == 0;
    if (!ok) {
        error = "cannot read the key file " + path + ": " + std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        ok = false;
        error = "the key file " + path + " is not a regular file";
    } else if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ok = false;
        error = "the key file " + path +
                " may be read or changed by others: allow its owner alone (chmod 600)";
    }
    bytes.assign(most, '\0');
    size_t got = 0;
    // One read may return fewer bytes than asked, so the loop goes on until most bytes are in or
    // read gives 0 at the end of the file.
    while (ok && got < most) {
        const ssize_t n = ::read(fd, &bytes[got], most - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ok = false;
            error = "cannot read the key file " + path + ": " + std::strerror(errno);
        }
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    // Cuts the zero padding off a short file; after a failure nothing already read is handed back.
    bytes.resize(ok ? got : 0);
    ::close(fd);
    return ok;
}

}  // namespace files
