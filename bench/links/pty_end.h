// One end of a relayed serial line: a pseudo-terminal whose slave a program
// opens as its serial device (under a fixed name, a symlink to the slave) and
// whose master the relay reads and writes.
//
// The relay holds the slave open itself, so that the master never reports a
// hang-up while the program has not opened its side yet, or between two
// programs that open it one after the other.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace benchlinks {

class PtyEnd {
public:
    // A raw 8-bit pty with `linkPath` pointing at its slave; null and `error`
    // set when it could not be made.
    static std::unique_ptr<PtyEnd> open(const std::string& linkPath, std::string& error);
    ~PtyEnd();
    PtyEnd(const PtyEnd&) = delete;
    PtyEnd& operator=(const PtyEnd&) = delete;

    // The master, non-blocking, for the relay.
    int master() const { return master_; }
    const std::string& slavePath() const { return slavePath_; }
    const std::string& linkPath() const { return linkPath_; }
    // Bytes handed to the program that it has not read yet: a hang-up would
    // throw them away.
    size_t unread() const;

private:
    PtyEnd() = default;
    int master_ = -1;
    int heldSlave_ = -1;
    std::string slavePath_;
    std::string linkPath_;
};

}  // namespace benchlinks
