/*
 * Builds the pty step by step: master, slave, raw mode, and the symlink last, so the fixed path
 * leads to a device that is already set up. When a step fails, open() returns null and the
 * destructor of the half-built object releases what it had acquired.
 */
#include "pty_end.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace benchlinks {

std::unique_ptr<PtyEnd> PtyEnd::open(const std::string& linkPath, std::string& error) {
    std::unique_ptr<PtyEnd> end(new PtyEnd());
    end->master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (end->master_ < 0 || grantpt(end->master_) != 0 || unlockpt(end->master_) != 0) {
        error = std::string("cannot make a pty: ") + std::strerror(errno);
        return nullptr;
    }
    const char* slave = ptsname(end->master_);
    if (slave == nullptr) {
        error = "cannot name the pty's slave";
        return nullptr;
    }
    end->slavePath_ = slave;
    // O_NOCTTY keeps the pty from becoming the controlling terminal of the relay's own process.
    end->heldSlave_ = ::open(slave, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios mode{};
    if (end->heldSlave_ < 0 || tcgetattr(end->heldSlave_, &mode) != 0) {
        error = "cannot open " + end->slavePath_ + ": " + std::strerror(errno);
        return nullptr;
    }
    // A serial line carries every byte as it is: no echo, no line editing,
    // no translation of line ends or control characters.
    cfmakeraw(&mode);
    tcsetattr(end->heldSlave_, TCSANOW, &mode);
    ::unlink(linkPath.c_str());
    if (::symlink(slave, linkPath.c_str()) != 0) {
        error = "cannot link " + linkPath + ": " + std::strerror(errno);
        return nullptr;
    }
    // Stored only once the symlink exists, so the destructor removes no path that this object did
    // not create.
    end->linkPath_ = linkPath;
    return end;
}

size_t PtyEnd::unread() const {
    int count = 0;
    // Asked of the slave, because FIONREAD counts the input waiting at the descriptor it is given.
    // A failed call counts as nothing unread.
    return ::ioctl(heldSlave_, FIONREAD, &count) == 0 && count > 0 ? static_cast<size_t>(count) : 0;
}

PtyEnd::~PtyEnd() {
    if (!linkPath_.empty()) ::unlink(linkPath_.c_str());
    if (heldSlave_ >= 0) ::close(heldSlave_);
    if (master_ >= 0) ::close(master_);
}

}  // namespace benchlinks
