/*
 * Starts socat in the pair's own directory, then has takeEnds wait for both ends; the pair is
 * valid only when both steps succeed.
 */
#include "serial_pair.h"

namespace fixture {
namespace {

constexpr unsigned kStopTimeoutMs = 2000;

}  // namespace

SerialPair::SerialPair(std::string& error, unsigned timeoutMs) : dir_("serial") {
    if (!dir_.valid()) {
        error = "cannot make a directory under /tmp";
        return;
    }
    valid_ = startSocat(error) && takeEnds(timeoutMs, error);
}

bool SerialPair::startSocat(std::string& error) {
    socat_ = HostProcess::start(
        {"socat", "pty,raw,echo=0,link=" + clientEnd(), "pty,raw,echo=0,link=" + terminalEnd()},
        dir_.unixFile("socat.out"), dir_.unixFile("socat.err"), dir_.unixPath(), error);
    return socat_ != nullptr;
}

// The body runs before dir_ is destroyed, so socat is stopped before its directory is removed.
SerialPair::~SerialPair() {
    unmapClientEnd();
    if (socat_) socat_->stop(Signal::Terminate, kStopTimeoutMs);
}

}  // namespace fixture
